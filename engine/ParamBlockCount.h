#pragma once
// How many parameter blocks (AllocParamBlock, CopyParamBlock) are alive, in
// every engine of the process: a count that grows while nothing runs tells
// of a block that nobody will free.
#include <cstddef>

size_t LiveParamBlockCount();
