// The checker's report of one model as text: a verdict line, then what failed and why, the log
// lines, the textures, the counts and bounds, and how the model sits in its slot's view.
#pragma once

#include <string>

#include "model_check.h"

namespace modelcheck {

struct ReportStyle {
    bool colour = false; // terminal colours for the verdicts
    bool quiet = false;  // one line for a file that does not load, nothing for one that does
};

std::string ReportText(const ModelCheck& check, const ReportStyle& style);

// How far a slot is met, as the report says it: "fits ..." or "does not fit: ...".
std::string FitText(Slot slot, const Bounds& bounds);

} // namespace modelcheck
