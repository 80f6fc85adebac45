#pragma once
// Writes a ResourceModel as the C++ source of the program's resource table:
// the files' bytes as constant arrays and ProgramResourceTable() building the
// table once. Texts are written byte by byte as escapes, so the source means
// the same GBK bytes whatever character set the compiler is told.

#include <ostream>

#include "tools/rescomp/ResourceModel.h"

namespace rescomp {

void WriteTableSource(const ResourceModel& model, std::ostream& out);

}  // namespace rescomp
