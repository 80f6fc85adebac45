#pragma once
// The mahjong rule library: tile coding, claim checks, hand decomposition, the
// win check and the shared helpers, for the table classes and the client's table.

#include "rules/ClaimChecks.h"
#include "rules/HandResult.h"
#include "rules/RuleHelpers.h"
#include "rules/TileCoding.h"
#include "rules/WinCheck.h"
