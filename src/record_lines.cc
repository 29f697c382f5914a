#include "record_lines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

bool RecordLines::take(Input& in) {
  too_long_ = false;
  more_.clear();
  if (take_held()) {
    new_source_ = false;  // lines are given back within their source
    return true;
  }
  if (!in.fill()) return false;
  const Source* const source = &in.source();
  new_source_ = source != source_;
  source_ = source;
  return take_line(in);
}

bool RecordLines::take_more(Input& in) {
  const Location first = where(in);
  bool more = take_held();
  // Never into the next source: each stands apart.
  if (!more) more = in.fill() && &in.source() == source_ && take_line(in);
  if (more) more_.push_back({std::string(line_), where(in)});
  located_ = first;  // the record's place is where it began
  return more;
}

void RecordLines::give_back() {
  held_.insert(held_.begin(), std::make_move_iterator(more_.begin()),
               std::make_move_iterator(more_.end()));
  more_.clear();
}

// Takes the first line given back, if any.
bool RecordLines::take_held() {
  if (held_.empty()) return false;
  copy_ = std::move(held_.front().text);
  located_ = held_.front().where;
  held_.pop_front();
  line_ = copy_;
  return true;
}

// Reads the next line into `line_`: a view of the block when it lies in
// one, else a copy, up to kMaxRecord bytes.
bool RecordLines::take_line(Input& in) {
  if (!in.fill()) return false;
  located_.reset();
  const char* const start = in.cursor();
  const auto* end = static_cast<const char*>(
      std::memchr(start, '\n', static_cast<std::size_t>(in.limit() - start)));
  if (end != nullptr) {
    line_ = {start, static_cast<std::size_t>(end - start)};
    line_start_ = start;
    in.skip_to(end + 1);
    return true;
  }
  // The line goes on into the next block, which takes this one away: it is
  // copied, and its place worked out first.
  located_ = in.location_of(start);
  copy_.clear();
  const char* from = start;
  for (;;) {
    end = static_cast<const char*>(
        std::memchr(from, '\n', static_cast<std::size_t>(in.limit() - from)));
    const char* const stop = end != nullptr ? end : in.limit();
    const auto room = kMaxRecord - std::min(copy_.size(), kMaxRecord);
    const auto size = static_cast<std::size_t>(stop - from);
    copy_.append(from, std::min(size, room));
    too_long_ |= size > room;
    in.skip_to(end != nullptr ? end + 1 : in.limit());
    if (end != nullptr || !in.fill()) break;
    from = in.cursor();
  }
  line_ = copy_;
  return true;
}

Location RecordLines::where(Input& in) {
  if (!located_) located_ = in.location_of(line_start_);
  return *located_;
}
