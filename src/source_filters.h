#ifndef GRID_DISTANCE_SOURCE_FILTERS_H_
#define GRID_DISTANCE_SOURCE_FILTERS_H_

#include "input.h"

// Small filters that a source's bytes pass through before the block reader,
// each a rule of its own. Each returns the source with its read (and its
// `ready`, which also holds while the filter has bytes to hand out) wrapped;
// the name and the other fields stay.

// A source that starts with a UTF-16 byte-order mark (FF FE, little-endian;
// FE FF, big-endian) is decoded into UTF-8 and the mark dropped; any other
// source passes unchanged. A surrogate without its partner becomes the three
// bytes that UTF-8 would give its code point (ED A0 80 to ED BF BF), which
// are not valid UTF-8 and so are rejected and shown as bytes; an odd last
// byte becomes U+FFFD.
Source decode_utf16(Source source);

// A UTF-8 byte-order mark at the start of the source is dropped, however the
// reads cut it; anywhere else it is text.
Source drop_utf8_mark(Source source);

// Every line ends in a line feed: a carriage return followed by a line feed
// is one line feed, a lone carriage return (old Mac files) is a line feed,
// and the end of a source that ends inside a line supplies a line feed, so
// that nothing read from it runs on into the next source.
Source end_lines(Source source);

// A Ctrl-Z byte (0x1A) that is the last of the source, or followed by
// nothing but a line end, is dropped: Windows' end-of-file mark, which
// cmd's `copy a+b` writes and its `type` stops at. Anywhere else it is
// text. The program applies it to files on Windows only.
Source drop_final_control_z(Source source);

// A source whose first read holds a NUL byte (after the filters before it)
// is a binary file, not text: that read fails with kBinaryFile (the
// source's failure is reported, and the next source read), and the source
// is let go, never read again. Any other source passes unchanged.
Source refuse_binary(Source source);

// The filters a source passes through before the block reader, in order:
// UTF-16, the UTF-8 mark, line ends, and binary files refused. Typed text
// (a terminal's) is neither decoded, since a terminal's first keys are no
// mark, nor refused: a NUL typed there is rejected like any other byte.
Source filtered(Source source);

#endif  // GRID_DISTANCE_SOURCE_FILTERS_H_
