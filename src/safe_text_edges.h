// Unicode 14.0.0: the edges of every range of the tables in
// safe_text.cc; made by scripts/invisible-table --edges.
#ifndef GRID_DISTANCE_SAFE_TEXT_EDGES_H_
#define GRID_DISTANCE_SAFE_TEXT_EDGES_H_

#include <cstdint>

// A code point at the edge of a range of either table, just inside or just
// outside, and whether it is in each.
struct TableEdge {
  uint32_t code;
  bool invisible;
  bool lookalike;
};

// In ascending order, with no entry setting both flags. A range of one code point takes three
// entries (0x00AC, 0x00AD, 0x00AE), a longer one four (0x05FF, 0x0600, 0x0605, 0x0606), and
// neighbours share entries: 0x200A ends a look-alike range right where 0x200B starts an invisible
// one, and 0x2065 is the whole gap between two invisible ranges. Such values catch a lookup that
// is off by one at either end. 0x009F lies before the first range of both tables and 0xE0080 after
// the last, which exercises the two ends of the binary search. The flags are written out because
// the test cannot reach the tables, which are local to safe_text.cc.
constexpr TableEdge kTableEdges[] = {
    {0x009F, false, false},  {0x00A0, false, true},   {0x00A1, false, false},
    {0x00AC, false, false},  {0x00AD, true, false},   {0x00AE, false, false},
    {0x0589, false, false},  {0x058A, false, true},   {0x058B, false, false},
    {0x05BD, false, false},  {0x05BE, false, true},   {0x05BF, false, false},
    {0x05FF, false, false},  {0x0600, true, false},   {0x0605, true, false},
    {0x0606, false, false},  {0x061B, false, false},  {0x061C, true, false},
    {0x061D, false, false},  {0x06DC, false, false},  {0x06DD, true, false},
    {0x06DE, false, false},  {0x070E, false, false},  {0x070F, true, false},
    {0x0710, false, false},  {0x088F, false, false},  {0x0890, true, false},
    {0x0891, true, false},   {0x0892, false, false},  {0x08E1, false, false},
    {0x08E2, true, false},   {0x08E3, false, false},  {0x115E, false, false},
    {0x115F, true, false},   {0x1160, true, false},   {0x1161, false, false},
    {0x13FF, false, false},  {0x1400, false, true},   {0x1401, false, false},
    {0x167F, false, false},  {0x1680, false, true},   {0x1681, false, false},
    {0x1805, false, false},  {0x1806, false, true},   {0x1807, false, false},
    {0x180D, false, false},  {0x180E, true, false},   {0x180F, false, false},
    {0x1FFF, false, false},  {0x2000, false, true},   {0x200A, false, true},
    {0x200B, true, false},   {0x200F, true, false},   {0x2010, false, true},
    {0x2015, false, true},   {0x2016, false, false},  {0x2027, false, false},
    {0x2028, false, true},   {0x2029, false, true},   {0x202A, true, false},
    {0x202E, true, false},   {0x202F, false, true},   {0x2030, false, false},
    {0x205E, false, false},  {0x205F, false, true},   {0x2060, true, false},
    {0x2064, true, false},   {0x2065, false, false},  {0x2066, true, false},
    {0x206F, true, false},   {0x2070, false, false},  {0x2211, false, false},
    {0x2212, false, true},   {0x2213, false, false},  {0x2E16, false, false},
    {0x2E17, false, true},   {0x2E18, false, false},  {0x2E19, false, false},
    {0x2E1A, false, true},   {0x2E1B, false, false},  {0x2E39, false, false},
    {0x2E3A, false, true},   {0x2E3B, false, true},   {0x2E3C, false, false},
    {0x2E3F, false, false},  {0x2E40, false, true},   {0x2E41, false, false},
    {0x2E5C, false, false},  {0x2E5D, false, true},   {0x2E5E, false, false},
    {0x2FFF, false, false},  {0x3000, false, true},   {0x3001, false, false},
    {0x301B, false, false},  {0x301C, false, true},   {0x301D, false, false},
    {0x302F, false, false},  {0x3030, false, true},   {0x3031, false, false},
    {0x309F, false, false},  {0x30A0, false, true},   {0x30A1, false, false},
    {0x3163, false, false},  {0x3164, true, false},   {0x3165, false, false},
    {0xFE30, false, false},  {0xFE31, false, true},   {0xFE32, false, true},
    {0xFE33, false, false},  {0xFE57, false, false},  {0xFE58, false, true},
    {0xFE59, false, false},  {0xFE62, false, false},  {0xFE63, false, true},
    {0xFE64, false, false},  {0xFEFE, false, false},  {0xFEFF, true, false},
    {0xFF00, false, false},  {0xFF0A, false, false},  {0xFF0B, false, true},
    {0xFF0C, false, false},  {0xFF0D, false, true},   {0xFF0E, false, false},
    {0xFF0F, false, false},  {0xFF10, false, true},   {0xFF19, false, true},
    {0xFF1A, false, false},  {0xFF9F, false, false},  {0xFFA0, true, false},
    {0xFFA1, false, false},  {0xFFF8, false, false},  {0xFFF9, true, false},
    {0xFFFB, true, false},   {0xFFFC, false, false},  {0x10EAC, false, false},
    {0x10EAD, false, true},  {0x10EAE, false, false}, {0x110BC, false, false},
    {0x110BD, true, false},  {0x110BE, false, false}, {0x110CC, false, false},
    {0x110CD, true, false},  {0x110CE, false, false}, {0x1342F, false, false},
    {0x13430, true, false},  {0x13438, true, false},  {0x13439, false, false},
    {0x1BC9F, false, false}, {0x1BCA0, true, false},  {0x1BCA3, true, false},
    {0x1BCA4, false, false}, {0x1D172, false, false}, {0x1D173, true, false},
    {0x1D17A, true, false},  {0x1D17B, false, false}, {0xE0000, false, false},
    {0xE0001, true, false},  {0xE0002, false, false}, {0xE001F, false, false},
    {0xE0020, true, false},  {0xE007F, true, false},  {0xE0080, false, false},
};

#endif  // GRID_DISTANCE_SAFE_TEXT_EDGES_H_
