#pragma once

#include "pq/layout/Description.h"

namespace spoolwane_ui
{
/** The tape editor's four sections: Tape (with the pitch trace) beside Motor (with
    the speed gauge), then Profile beside Output. Each control's cell is its parameter ID. */
pq::layout::Spec makeLayoutSpec();
} // namespace spoolwane_ui
