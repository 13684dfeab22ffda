// What a reading that stopped early was looking for and what it found instead, worked out from
// the loader's trace and the file's text with the loader's own scanner.
#pragma once

#include <string>

#include "model/model.h"
#include "model/model_read_trace.h"
#include "model_check.h"

namespace modelcheck {

ReadFailure DescribeFailure(const ModelReadTrace& trace, const std::string& text,
                            const std::string& path, const Model& model);

// Line and column, both from 1, of a character offset in `text`.
void LineAndColumn(const std::string& text, long offset, int* line, int* column);

} // namespace modelcheck
