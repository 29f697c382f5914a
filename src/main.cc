#include <unistd.h>

#include "dialogue.h"
#include "line_editor.h"

int main() {
  Output out(fd_writer(STDOUT_FILENO));
  Output err(fd_writer(STDERR_FILENO), 1024);
  Input in(console_source());
  return run_dialogue(in, out, err);
}
