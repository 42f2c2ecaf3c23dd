// The key layout table: one row per (record type, index), the parts of all rows in one array.
#include "data/key_layouts.h"

namespace {

using enum KeyPartKind;

constexpr KeyPart kParts[] = {
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 22, 2}, {kKeyPartBytes, 20, 2}, {kKeyPartId, 8, 4},  // 1/2
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 528, 26}, {kKeyPartId, 8, 4},  // 1/3
    {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 500, 2}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/2
    {kKeyPartTextTwice, 510, 32}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/3
    {kKeyPartBytes, 504, 2}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/4
    {kKeyPartBytes, 506, 2}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/5
    {kKeyPartBytes, 506, 2}, {kKeyPartTextTwice, 510, 32}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/6
    {kKeyPartBytes, 508, 2}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/7
    {kKeyPartBytes, 508, 2}, {kKeyPartTextTwice, 510, 32}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartId, 8, 4},  // 4/8
    {kKeyPartBytes, 480, 4}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartId, 8, 4},  // 4/9
    {kKeyPartBytes, 544, 4}, {kKeyPartId, 8, 4},  // 4/10
    {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 508, 2}, {kKeyPartBytes, 502, 2}, {kKeyPartBytes, 484, 4}, {kKeyPartId, 8, 4},  // 4/11
    {kKeyPartBytes, 548, 4}, {kKeyPartId, 8, 4},  // 4/12
    {kKeyPartBytes, 556, 4}, {kKeyPartId, 8, 4},  // 4/13
    {kKeyPartBytes, 502, 2}, {kKeyPartTextTwice, 510, 32}, {kKeyPartBytes, 484, 4}, {kKeyPartBytes, 500, 2}, {kKeyPartBytes, 544, 4}, {kKeyPartBytes, 552, 2}, {kKeyPartBytes, 506, 2}, {kKeyPartBytes, 508, 2}, {kKeyPartId, 8, 4},  // 4/14
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/2
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 170, 32}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/3
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 116, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/4
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 116, 2}, {kKeyPartTextTwice, 170, 32}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/5
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 118, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/6
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 118, 2}, {kKeyPartTextTwice, 170, 32}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/7
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 120, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/8
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 120, 2}, {kKeyPartTextTwice, 170, 32}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/9
    {kKeyPartBytes, 88, 4},  // 5/10
    {kKeyPartBytes, 92, 4},  // 5/11
    {kKeyPartBytes, 96, 4},  // 5/12
    {kKeyPartBytes, 100, 4},  // 5/13
    {kKeyPartBytes, 104, 4},  // 5/14
    {kKeyPartBytes, 108, 4},  // 5/15
    {kKeyPartBytes, 204, 4},  // 5/16
    {kKeyPartBytes, 208, 4},  // 5/17
    {kKeyPartBytes, 212, 4},  // 5/18
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 500, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/19
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 500, 2}, {kKeyPartTextTwice, 170, 32}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/20
    {kKeyPartBytes, 116, 2}, {kKeyPartTextTwice, 138, 32}, {kKeyPartBytes, 544, 2}, {kKeyPartId, 8, 4},  // 5/21
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 328, 4}, {kKeyPartBytes, 332, 2}, {kKeyPartId, 8, 4},  // 6/2
    {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4},  // 7/2
    {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 88, 4}, {kKeyPartBytes, 92, 4}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/3
    {kKeyPartBytes, 100, 2}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/4
    {kKeyPartBytes, 40, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/5
    {kKeyPartBytes, 44, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/6
    {kKeyPartBytes, 52, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/7
    {kKeyPartBytes, 56, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/8
    {kKeyPartBytes, 60, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/9
    {kKeyPartBytes, 40, 4}, {kKeyPartBytes, 110, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartId, 8, 4},  // 7/10
    {kKeyPartBytes, 48, 4},  // 7/11
    {kKeyPartBytes, 80, 4},  // 7/12
    {kKeyPartBytes, 128, 4}, {kKeyPartId, 8, 4},  // 7/13
    {kKeyPartBytes, 40, 4}, {kKeyPartBytes, 132, 2}, {kKeyPartBytes, 124, 4},  // 7/14
    {kKeyPartBytes, 136, 4},  // 7/15
    {kKeyPartBytes, 140, 4},  // 7/16
    {kKeyPartBytes, 40, 4}, {kKeyPartBytes, 144, 2}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 136, 4}, {kKeyPartId, 8, 4},  // 7/17
    {kKeyPartTextTwice, 112, 10}, {kKeyPartId, 8, 4},  // 7/18
    {kKeyPartBytes, 152, 4}, {kKeyPartSigned16, 104, 2}, {kKeyPartBytes, 102, 2}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 100, 2}, {kKeyPartTextTwice, 112, 10}, {kKeyPartBytes, 68, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 7/19
    {kKeyPartBytes, 180, 4}, {kKeyPartId, 8, 4},  // 7/20
    {kKeyPartBytes, 184, 4}, {kKeyPartId, 8, 4},  // 7/21
    {kKeyPartBytes, 52, 4}, {kKeyPartBytes, 56, 4},  // 8/2
    {kKeyPartTextTwice, 88, 32}, {kKeyPartBytes, 52, 4}, {kKeyPartBytes, 56, 4}, {kKeyPartId, 8, 4},  // 8/3
    {kKeyPartBytes, 82, 2}, {kKeyPartTextTwice, 88, 32}, {kKeyPartBytes, 52, 4}, {kKeyPartBytes, 56, 4}, {kKeyPartId, 8, 4},  // 8/4
    {kKeyPartBytes, 68, 4}, {kKeyPartTextTwice, 88, 32}, {kKeyPartBytes, 52, 4}, {kKeyPartBytes, 56, 4}, {kKeyPartId, 8, 4},  // 8/5
    {kKeyPartBytes, 32, 4},  // 8/6
    {kKeyPartBytes, 36, 4},  // 8/7
    {kKeyPartBytes, 48, 4},  // 8/8
    {kKeyPartBytes, 44, 4},  // 8/9
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 86, 2},  // 8/10
    {kKeyPartBytes, 60, 4},  // 8/11
    {kKeyPartBytes, 120, 4}, {kKeyPartId, 8, 4},  // 8/12
    {kKeyPartBytes, 132, 4},  // 8/13
    {kKeyPartBytes, 136, 4},  // 8/14
    {kKeyPartBytes, 164, 4},  // 8/15
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 28, 4}, {kKeyPartId, 8, 4},  // 9/2
    {kKeyPartBytes, 32, 4},  // 9/3
    {kKeyPartBytes, 40, 2}, {kKeyPartBytes, 42, 2}, {kKeyPartBytes, 28, 4},  // 9/4
    {kKeyPartBytes, 28, 4}, {kKeyPartSigned16, 54, 2}, {kKeyPartBytes, 52, 2}, {kKeyPartBytes, 44, 4}, {kKeyPartBytes, 66, 2}, {kKeyPartTextTwice, 56, 10}, {kKeyPartBytes, 48, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartId, 8, 4},  // 9/5
    {kKeyPartBytes, 48, 4}, {kKeyPartSigned16, 54, 2}, {kKeyPartBytes, 52, 2}, {kKeyPartBytes, 44, 4}, {kKeyPartBytes, 66, 2}, {kKeyPartTextTwice, 56, 10}, {kKeyPartBytes, 28, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartId, 8, 4},  // 9/6
    {kKeyPartBytes, 48, 4}, {kKeyPartBytes, 28, 4}, {kKeyPartSigned16, 54, 2}, {kKeyPartBytes, 52, 2}, {kKeyPartBytes, 44, 4}, {kKeyPartBytes, 66, 2}, {kKeyPartTextTwice, 56, 10}, {kKeyPartBytes, 24, 4}, {kKeyPartId, 8, 4},  // 9/7
    {kKeyPartBytes, 20, 2},  // 10/2
    {kKeyPartTextTwice, 68, 54}, {kKeyPartBytes, 212, 4}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/2
    {kKeyPartTextTwice, 122, 16}, {kKeyPartBytes, 212, 4}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/3
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 68, 54}, {kKeyPartBytes, 212, 4}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/4
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 122, 16}, {kKeyPartBytes, 212, 4}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/5
    {kKeyPartBytes, 164, 4},  // 11/6
    {kKeyPartBytes, 168, 4},  // 11/7
    {kKeyPartBytes, 172, 4},  // 11/8
    {kKeyPartBytes, 184, 4},  // 11/9
    {kKeyPartBytes, 188, 4},  // 11/10
    {kKeyPartBytes, 192, 4},  // 11/11
    {kKeyPartBytes, 196, 4},  // 11/12
    {kKeyPartBytes, 200, 4},  // 11/13
    {kKeyPartBytes, 204, 4},  // 11/14
    {kKeyPartBytes, 208, 4},  // 11/15
    {kKeyPartBytes, 244, 2}, {kKeyPartTextTwice, 68, 54}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/16
    {kKeyPartBytes, 244, 2}, {kKeyPartTextTwice, 122, 16}, {kKeyPartBytes, 138, 2}, {kKeyPartId, 8, 4},  // 11/17
    {kKeyPartBytes, 212, 4}, {kKeyPartBytes, 12, 2}, {kKeyPartId, 8, 4},  // 11/18
    {kKeyPartBytes, 232, 4},  // 11/19
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 20, 2}, {kKeyPartId, 8, 4},  // 12/2
    {kKeyPartTextTwice, 788, 16}, {kKeyPartBytes, 784, 2}, {kKeyPartBytes, 804, 2}, {kKeyPartId, 8, 4},  // 13/2
    {kKeyPartBytes, 786, 2}, {kKeyPartTextTwice, 788, 16}, {kKeyPartBytes, 804, 2}, {kKeyPartId, 8, 4},  // 13/3
    {kKeyPartBytes, 772, 4}, {kKeyPartTextTwice, 788, 16}, {kKeyPartBytes, 784, 2}, {kKeyPartId, 8, 4},  // 13/4
    {kKeyPartBytes, 768, 4}, {kKeyPartTextTwice, 788, 16}, {kKeyPartId, 8, 4},  // 13/5
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 32, 4}, {kKeyPartId, 8, 4},  // 14/2
    {kKeyPartBytes, 32, 4},  // 14/3
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 140, 10}, {kKeyPartSigned16, 132, 2}, {kKeyPartBytes, 134, 2}, {kKeyPartBytes, 120, 4}, {kKeyPartId, 8, 4},  // 15/2
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 136, 2}, {kKeyPartSigned16, 132, 2}, {kKeyPartBytes, 134, 2}, {kKeyPartBytes, 120, 4}, {kKeyPartTextTwice, 140, 10}, {kKeyPartId, 8, 4},  // 15/3
    {kKeyPartBytes, 88, 4}, {kKeyPartBytes, 136, 2}, {kKeyPartSigned16, 132, 2}, {kKeyPartBytes, 134, 2}, {kKeyPartBytes, 120, 4}, {kKeyPartTextTwice, 140, 10}, {kKeyPartId, 8, 4},  // 15/4
    {kKeyPartBytes, 92, 4},  // 15/5
    {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 136, 2}, {kKeyPartId, 8, 4},  // 15/6
    {kKeyPartBytes, 108, 4},  // 15/7
    {kKeyPartBytes, 112, 4},  // 15/8
    {kKeyPartBytes, 100, 4},  // 15/9
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 150, 22}, {kKeyPartId, 8, 4},  // 15/10
    {kKeyPartBytes, 176, 4},  // 15/11
    {kKeyPartBytes, 188, 4},  // 15/12
    {kKeyPartBytes, 56, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartId, 8, 4},  // 16/2
    {kKeyPartBytes, 60, 4}, {kKeyPartBytes, 12, 2}, {kKeyPartId, 8, 4},  // 16/3
    {kKeyPartBytes, 72, 4},  // 16/4
    {kKeyPartBytes, 64, 4},  // 16/5
    {kKeyPartBytes, 76, 4},  // 16/6
    {kKeyPartBytes, 56, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartId, 8, 4},  // 16/7
    {kKeyPartBytes, 136, 4}, {kKeyPartId, 8, 4},  // 16/8
    {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 32, 4}, {kKeyPartId, 8, 4},  // 17/2
    {kKeyPartBytes, 28, 4},  // 17/3
    {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 18/2
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 56, 4}, {kKeyPartBytes, 60, 4}, {kKeyPartId, 8, 4},  // 19/2
    {kKeyPartBytes, 60, 4},  // 19/3
    {kKeyPartBytes, 64, 4},  // 19/4
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 56, 4}, {kKeyPartId, 8, 4},  // 19/5
    {kKeyPartBytes, 12, 2}, {kKeyPartTextToNulTwice, 34, 32}, {kKeyPartId, 8, 4},  // 20/2
    {kKeyPartBytes, 48, 4},  // 21/2
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 88, 32}, {kKeyPartId, 8, 4},  // 21/3
    {kKeyPartBytes, 32, 4},  // 21/4
    {kKeyPartBytes, 36, 4},  // 21/5
    {kKeyPartBytes, 44, 4},  // 21/6
    {kKeyPartBytes, 52, 4},  // 21/7
    {kKeyPartBytes, 56, 4}, {kKeyPartId, 8, 4},  // 21/8
    {kKeyPartBytes, 60, 4},  // 21/9
    {kKeyPartBytes, 120, 4},  // 21/10
    {kKeyPartBytes, 132, 4},  // 21/11
    {kKeyPartBytes, 48, 4}, {kKeyPartBytes, 72, 4},  // 22/2
    {kKeyPartBytes, 52, 4}, {kKeyPartBytes, 12, 2},  // 22/3
    {kKeyPartBytes, 56, 4},  // 22/4
    {kKeyPartBytes, 64, 4},  // 22/5
    {kKeyPartBytes, 68, 4},  // 22/6
    {kKeyPartBytes, 112, 4}, {kKeyPartId, 8, 4},  // 22/7
    {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 28, 6}, {kKeyPartId, 8, 4},  // 23/2
    {kKeyPartBytes, 20, 2}, {kKeyPartTextTwice, 28, 6}, {kKeyPartId, 8, 4},  // 23/3
    {kKeyPartBytes, 22, 2}, {kKeyPartTextTwice, 28, 6}, {kKeyPartId, 8, 4},  // 23/4
    {kKeyPartBytes, 16, 4},  // 23/5
    {kKeyPartTextTwice, 28, 6}, {kKeyPartBytes, 24, 4}, {kKeyPartId, 8, 4},  // 23/6
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 64, 2}, {kKeyPartBytes, 66, 2}, {kKeyPartTextTwice, 32, 32}, {kKeyPartId, 8, 4},  // 24/2
    {kKeyPartBytes, 20, 4},  // 24/3
    {kKeyPartBytes, 24, 4},  // 24/4
    {kKeyPartBytes, 24, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 20, 4},  // 25/2
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 28, 2}, {kKeyPartId, 8, 4},  // 26/2
    {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 28, 2}, {kKeyPartId, 8, 4},  // 26/3
    {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 36, 2}, {kKeyPartBytes, 30, 2}, {kKeyPartBytes, 12, 2}, {kKeyPartId, 8, 4},  // 26/4
    {kKeyPartBytes, 20, 4}, {kKeyPartId, 8, 4},  // 26/5
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 264, 4}, {kKeyPartBytes, 268, 4}, {kKeyPartId, 8, 4},  // 28/2
    {kKeyPartBytes, 268, 4}, {kKeyPartBytes, 264, 4}, {kKeyPartId, 8, 4},  // 28/3
    {kKeyPartBytes, 32, 2}, {kKeyPartBytes, 36, 2}, {kKeyPartBytes, 34, 2}, {kKeyPartReal, 16, 8}, {kKeyPartReal, 24, 8}, {kKeyPartId, 8, 4},  // 29/2
    {kKeyPartTextTwice, 58, 4}, {kKeyPartId, 8, 4},  // 30/2
    {kKeyPartBytes, 40, 4},  // 30/3
    {kKeyPartBytes, 44, 4},  // 30/4
    {kKeyPartBytes, 48, 4},  // 30/5
    {kKeyPartBytes, 56, 2}, {kKeyPartTextTwice, 58, 4}, {kKeyPartId, 8, 4},  // 30/6
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 56, 4}, {kKeyPartBytes, 64, 4}, {kKeyPartBytes, 60, 2}, {kKeyPartBytes, 62, 2}, {kKeyPartReal, 16, 8}, {kKeyPartId, 8, 4},  // 31/2
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartId, 8, 4},  // 32/2
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartId, 8, 4},  // 32/3
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 104, 4}, {kKeyPartId, 8, 4},  // 32/4
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 88, 4}, {kKeyPartId, 8, 4},  // 32/5
    {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 104, 4},  // 32/6
    {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartId, 8, 4},  // 32/7
    {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 104, 4},  // 32/8
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 76, 4}, {kKeyPartId, 8, 4},  // 32/9
    {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 104, 4},  // 32/10
    {kKeyPartTextTwice, 114, 10}, {kKeyPartId, 8, 4},  // 32/11
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartId, 8, 4},  // 32/12
    {kKeyPartBytes, 80, 4}, {kKeyPartId, 8, 4},  // 32/13
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartId, 8, 4},  // 32/14
    {kKeyPartBytes, 112, 2}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 104, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartId, 8, 4},  // 32/15
    {kKeyPartBytes, 84, 4},  // 32/16
    {kKeyPartBytes, 132, 4},  // 32/17
    {kKeyPartBytes, 128, 4}, {kKeyPartBytes, 72, 4},  // 32/18
    {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 128, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 76, 4},  // 32/19
    {kKeyPartBytes, 136, 4}, {kKeyPartId, 8, 4},  // 32/20
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 40, 2}, {kKeyPartId, 8, 4},  // 33/2
    {kKeyPartBytes, 36, 4}, {kKeyPartBytes, 40, 2}, {kKeyPartId, 8, 4},  // 33/3
    {kKeyPartBytes, 112, 4}, {kKeyPartId, 8, 4},  // 34/2
    {kKeyPartTextTwice, 116, 32}, {kKeyPartBytes, 112, 4}, {kKeyPartId, 8, 4},  // 34/3
    {kKeyPartBytes, 24, 4},  // 34/4
    {kKeyPartBytes, 28, 4},  // 34/5
    {kKeyPartBytes, 32, 4},  // 34/6
    {kKeyPartBytes, 36, 4},  // 34/7
    {kKeyPartBytes, 40, 4},  // 34/8
    {kKeyPartBytes, 44, 4},  // 34/9
    {kKeyPartBytes, 48, 4},  // 34/10
    {kKeyPartBytes, 52, 4},  // 34/11
    {kKeyPartBytes, 56, 4},  // 34/12
    {kKeyPartBytes, 60, 4},  // 34/13
    {kKeyPartBytes, 64, 4},  // 34/14
    {kKeyPartBytes, 68, 4},  // 34/15
    {kKeyPartBytes, 72, 4},  // 34/16
    {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 32, 2}, {kKeyPartBytes, 28, 4}, {kKeyPartId, 8, 4},  // 35/2
    {kKeyPartBytes, 32, 2}, {kKeyPartBytes, 28, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartId, 8, 4},  // 35/3
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 20, 4}, {kKeyPartId, 8, 4},  // 36/2
    {kKeyPartBytes, 20, 4},  // 36/3
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 20, 4}, {kKeyPartId, 8, 4},  // 37/2
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 37/3
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 37/4
    {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 38/2
    {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 38/3
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 36, 32}, {kKeyPartId, 8, 4},  // 40/2
    {kKeyPartBytes, 24, 4}, {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 12, 2}, {kKeyPartTextTwice, 36, 32}, {kKeyPartId, 8, 4},  // 40/3
    {kKeyPartBytes, 68, 4}, {kKeyPartId, 8, 4},  // 40/4
    {kKeyPartTextTwice, 16, 11}, {kKeyPartId, 8, 4},  // 41/2
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 20, 4}, {kKeyPartId, 8, 4},  // 42/2
    {kKeyPartBytes, 20, 4}, {kKeyPartBytes, 16, 4}, {kKeyPartId, 8, 4},  // 42/3
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 36, 4}, {kKeyPartBytes, 40, 4}, {kKeyPartBytes, 52, 2}, {kKeyPartBytes, 48, 4}, {kKeyPartId, 8, 4},  // 43/2
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 36, 4}, {kKeyPartBytes, 48, 4}, {kKeyPartBytes, 40, 4}, {kKeyPartId, 8, 4},  // 43/3
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 40, 4}, {kKeyPartBytes, 52, 2}, {kKeyPartBytes, 48, 4}, {kKeyPartId, 8, 4},  // 43/4
    {kKeyPartBytes, 32, 4}, {kKeyPartBytes, 48, 4}, {kKeyPartBytes, 40, 4}, {kKeyPartId, 8, 4},  // 43/5
    {kKeyPartBytes, 12, 2}, {kKeyPartBytes, 20, 4},  // 46/2
    {kKeyPartBytes, 24, 2}, {kKeyPartBytes, 16, 4}, {kKeyPartTextTwice, 26, 38}, {kKeyPartId, 8, 4},  // 46/3
    {kKeyPartBytes, 16, 4}, {kKeyPartBytes, 20, 4}, {kKeyPartTextTwice, 32, 60}, {kKeyPartId, 8, 4},  // 47/2
    {kKeyPartBytes, 72, 4}, {kKeyPartBytes, 128, 4}, {kKeyPartBytes, 80, 4}, {kKeyPartBytes, 84, 4}, {kKeyPartBytes, 76, 4}, {kKeyPartBytes, 136, 4}, {kKeyPartId, 8, 4},  // 32/21
};

}  // namespace

const KeyLayout kKeyLayouts[] = {
    {1, 2, 14, 10, false, 0, 5},
    {1, 3, 32, 28, false, 5, 3},
    {4, 2, 18, 14, false, 8, 6},
    {4, 3, 80, 76, false, 14, 6},
    {4, 4, 14, 10, false, 20, 5},
    {4, 5, 18, 14, false, 25, 6},
    {4, 6, 76, 72, false, 31, 5},
    {4, 7, 18, 14, false, 36, 6},
    {4, 8, 76, 72, false, 42, 5},
    {4, 9, 14, 10, false, 47, 4},
    {4, 10, 8, 4, false, 51, 2},
    {4, 11, 16, 12, false, 53, 5},
    {4, 12, 8, 4, false, 58, 2},
    {4, 13, 8, 4, false, 60, 2},
    {4, 14, 86, 82, false, 62, 9},
    {5, 2, 72, 68, false, 71, 4},
    {5, 3, 136, 132, false, 75, 5},
    {5, 4, 74, 70, false, 80, 5},
    {5, 5, 138, 134, false, 85, 6},
    {5, 6, 74, 70, false, 91, 5},
    {5, 7, 138, 134, false, 96, 6},
    {5, 8, 74, 70, false, 102, 5},
    {5, 9, 138, 134, false, 107, 6},
    {5, 10, 4, -1, false, 113, 1},
    {5, 11, 4, -1, false, 114, 1},
    {5, 12, 4, -1, false, 115, 1},
    {5, 13, 4, -1, false, 116, 1},
    {5, 14, 4, -1, false, 117, 1},
    {5, 15, 4, -1, false, 118, 1},
    {5, 16, 4, -1, false, 119, 1},
    {5, 17, 4, -1, false, 120, 1},
    {5, 18, 4, -1, false, 121, 1},
    {5, 19, 74, 70, false, 122, 5},
    {5, 20, 138, 134, false, 127, 6},
    {5, 21, 72, 68, false, 133, 4},
    {6, 2, 12, 8, false, 137, 4},
    {7, 2, 8, -1, false, 141, 2},
    {7, 3, 24, 20, false, 143, 6},
    {7, 4, 42, 38, false, 149, 8},
    {7, 5, 46, 42, false, 157, 9},
    {7, 6, 46, 42, false, 166, 9},
    {7, 7, 46, 42, false, 175, 9},
    {7, 8, 46, 42, false, 184, 9},
    {7, 9, 46, 42, false, 193, 9},
    {7, 10, 30, 26, false, 202, 4},
    {7, 11, 4, -1, false, 206, 1},
    {7, 12, 4, -1, false, 207, 1},
    {7, 13, 8, 4, false, 208, 2},
    {7, 14, 10, -1, false, 210, 3},
    {7, 15, 4, -1, false, 213, 1},
    {7, 16, 4, -1, false, 214, 1},
    {7, 17, 22, 18, false, 215, 7},
    {7, 18, 24, 20, false, 222, 2},
    {7, 19, 46, 42, false, 224, 9},
    {7, 20, 8, 4, false, 233, 2},
    {7, 21, 8, 4, false, 235, 2},
    {8, 2, 8, -1, false, 237, 2},
    {8, 3, 76, 72, false, 239, 4},
    {8, 4, 78, 74, false, 243, 5},
    {8, 5, 80, 76, false, 248, 5},
    {8, 6, 4, -1, false, 253, 1},
    {8, 7, 4, -1, false, 254, 1},
    {8, 8, 4, -1, false, 255, 1},
    {8, 9, 4, -1, false, 256, 1},
    {8, 10, 6, -1, false, 257, 2},
    {8, 11, 4, -1, false, 259, 1},
    {8, 12, 8, 4, false, 260, 2},
    {8, 13, 4, -1, false, 262, 1},
    {8, 14, 4, -1, false, 263, 1},
    {8, 15, 4, -1, false, 264, 1},
    {9, 2, 14, 10, false, 265, 4},
    {9, 3, 4, -1, false, 269, 1},
    {9, 4, 8, -1, false, 270, 3},
    {9, 5, 46, 42, false, 273, 9},
    {9, 6, 46, 42, false, 282, 9},
    {9, 7, 46, 42, false, 291, 9},
    {10, 2, 2, -1, false, 300, 1},
    {11, 2, 118, 114, false, 301, 4},
    {11, 3, 42, 38, false, 305, 4},
    {11, 4, 120, 116, false, 309, 5},
    {11, 5, 44, 40, false, 314, 5},
    {11, 6, 4, -1, false, 319, 1},
    {11, 7, 4, -1, false, 320, 1},
    {11, 8, 4, -1, false, 321, 1},
    {11, 9, 4, -1, false, 322, 1},
    {11, 10, 4, -1, false, 323, 1},
    {11, 11, 4, -1, false, 324, 1},
    {11, 12, 4, -1, false, 325, 1},
    {11, 13, 4, -1, false, 326, 1},
    {11, 14, 4, -1, false, 327, 1},
    {11, 15, 4, -1, false, 328, 1},
    {11, 16, 116, 112, false, 329, 4},
    {11, 17, 40, 36, false, 333, 4},
    {11, 18, 10, 6, false, 337, 3},
    {11, 19, 4, -1, false, 340, 1},
    {12, 2, 12, 8, false, 341, 4},
    {13, 2, 40, 36, false, 345, 4},
    {13, 3, 40, 36, false, 349, 4},
    {13, 4, 42, 38, false, 353, 4},
    {13, 5, 40, 36, false, 357, 3},
    {13, 6, 38, 34, true, 360, 0},
    {14, 2, 16, 12, false, 360, 4},
    {14, 3, 4, -1, false, 364, 1},
    {15, 2, 34, 30, false, 365, 6},
    {15, 3, 36, 32, false, 371, 7},
    {15, 4, 38, 34, false, 378, 7},
    {15, 5, 4, -1, false, 385, 1},
    {15, 6, 10, 6, false, 386, 3},
    {15, 7, 4, -1, false, 389, 1},
    {15, 8, 4, -1, false, 390, 1},
    {15, 9, 4, -1, false, 391, 1},
    {15, 10, 50, 46, false, 392, 3},
    {15, 11, 4, -1, false, 395, 1},
    {15, 12, 4, -1, false, 396, 1},
    {16, 2, 12, 8, false, 397, 3},
    {16, 3, 10, 6, false, 400, 3},
    {16, 4, 4, -1, false, 403, 1},
    {16, 5, 4, -1, false, 404, 1},
    {16, 6, 4, -1, false, 405, 1},
    {16, 7, 12, 8, false, 406, 3},
    {16, 8, 8, 4, false, 409, 2},
    {17, 2, 12, 8, false, 411, 3},
    {17, 3, 4, -1, false, 414, 1},
    {18, 2, 8, 4, false, 415, 2},
    {19, 2, 14, 10, false, 417, 4},
    {19, 3, 4, -1, false, 421, 1},
    {19, 4, 4, -1, false, 422, 1},
    {19, 5, 10, 6, false, 423, 3},
    {20, 2, 70, 66, false, 426, 3},
    {21, 2, 4, -1, false, 429, 1},
    {21, 3, 70, 66, false, 430, 3},
    {21, 4, 4, -1, false, 433, 1},
    {21, 5, 4, -1, false, 434, 1},
    {21, 6, 4, -1, false, 435, 1},
    {21, 7, 4, -1, false, 436, 1},
    {21, 8, 8, 4, false, 437, 2},
    {21, 9, 4, -1, false, 439, 1},
    {21, 10, 4, -1, false, 440, 1},
    {21, 11, 4, -1, false, 441, 1},
    {22, 2, 8, -1, false, 442, 2},
    {22, 3, 6, -1, false, 444, 2},
    {22, 4, 4, -1, false, 446, 1},
    {22, 5, 4, -1, false, 447, 1},
    {22, 6, 4, -1, false, 448, 1},
    {22, 7, 8, 4, false, 449, 2},
    {23, 2, 18, 14, false, 451, 3},
    {23, 3, 18, 14, false, 454, 3},
    {23, 4, 18, 14, false, 457, 3},
    {23, 5, 4, -1, false, 460, 1},
    {23, 6, 20, 16, false, 461, 3},
    {24, 2, 74, 70, false, 464, 5},
    {24, 3, 4, -1, false, 469, 1},
    {24, 4, 4, -1, false, 470, 1},
    {25, 2, 12, -1, false, 471, 4},
    {26, 2, 14, 10, false, 475, 4},
    {26, 3, 14, 10, false, 479, 4},
    {26, 4, 18, 14, false, 483, 6},
    {26, 5, 8, 4, false, 489, 2},
    {28, 2, 14, 10, false, 491, 4},
    {28, 3, 12, 8, false, 495, 3},
    {29, 2, 26, 22, false, 498, 6},
    {30, 2, 12, 8, false, 504, 2},
    {30, 3, 4, -1, false, 506, 1},
    {30, 4, 4, -1, false, 507, 1},
    {30, 5, 4, -1, false, 508, 1},
    {30, 6, 14, 10, false, 509, 3},
    {31, 2, 26, 22, false, 512, 7},
    {32, 2, 26, 22, false, 519, 7},
    {32, 3, 18, 14, false, 526, 5},
    {32, 4, 10, 6, false, 531, 3},
    {32, 5, 18, 14, false, 534, 5},
    {32, 6, 12, -1, false, 539, 3},
    {32, 7, 16, 12, false, 542, 4},
    {32, 8, 8, -1, false, 546, 2},
    {32, 9, 14, 10, false, 548, 4},
    {32, 10, 8, -1, false, 552, 2},
    {32, 11, 24, 20, false, 554, 2},
    {32, 12, 26, 22, false, 556, 7},
    {32, 13, 8, 4, false, 563, 2},
    {32, 14, 26, 22, false, 565, 7},
    {32, 15, 26, 22, false, 572, 7},
    {32, 16, 4, -1, false, 579, 1},
    {32, 17, 4, -1, false, 580, 1},
    {32, 18, 8, -1, false, 581, 2},
    {32, 19, 20, -1, false, 583, 5},
    {32, 20, 8, 4, false, 588, 2},
    {32, 21, 28, 24, false, 693, 7, 1301},
    {33, 2, 10, 6, false, 590, 3},
    {33, 3, 10, 6, false, 593, 3},
    {34, 2, 8, 4, false, 596, 2},
    {34, 3, 72, 68, false, 598, 3},
    {34, 4, 4, -1, false, 601, 1},
    {34, 5, 4, -1, false, 602, 1},
    {34, 6, 4, -1, false, 603, 1},
    {34, 7, 4, -1, false, 604, 1},
    {34, 8, 4, -1, false, 605, 1},
    {34, 9, 4, -1, false, 606, 1},
    {34, 10, 4, -1, false, 607, 1},
    {34, 11, 4, -1, false, 608, 1},
    {34, 12, 4, -1, false, 609, 1},
    {34, 13, 4, -1, false, 610, 1},
    {34, 14, 4, -1, false, 611, 1},
    {34, 15, 4, -1, false, 612, 1},
    {34, 16, 4, -1, false, 613, 1},
    {35, 2, 14, 10, false, 614, 4},
    {35, 3, 14, 10, false, 618, 4},
    {36, 2, 16, 12, false, 622, 4},
    {36, 3, 4, -1, false, 626, 1},
    {37, 2, 14, 10, false, 627, 4},
    {37, 3, 10, 6, false, 631, 3},
    {37, 4, 14, 10, false, 634, 4},
    {38, 2, 8, 4, false, 638, 2},
    {38, 3, 12, 8, false, 640, 3},
    {40, 2, 78, 74, false, 643, 5},
    {40, 3, 78, 74, false, 648, 5},
    {40, 4, 8, 4, false, 653, 2},
    {41, 2, 26, 22, false, 655, 2},
    {42, 2, 12, 8, false, 657, 3},
    {42, 3, 12, 8, false, 660, 3},
    {43, 2, 22, 18, false, 663, 6},
    {43, 3, 20, 16, false, 669, 5},
    {43, 4, 18, 14, false, 674, 5},
    {43, 5, 16, 12, false, 679, 4},
    {46, 2, 6, -1, false, 683, 2},
    {46, 3, 86, 82, false, 685, 4},
    {47, 2, 132, 128, false, 689, 4},
};

const int kKeyLayoutCount = sizeof(kKeyLayouts) / sizeof(kKeyLayouts[0]);

const KeyPart* KeyLayoutParts(const KeyLayout& layout) { return kParts + layout.firstPart; }
