/*
 * Builds the editor's layout description as plain data: four sections of rows and cells, paired
 * into two bands. The editor computes positions from it once, then looks controls up by the cell
 * IDs given here. An ID changed here must change in the editor's tables too, or its lookup finds
 * no cell.
 */
#include "spoolwane_ui/EditorLayout.h"

namespace spoolwane_ui
{
using pq::layout::CellKind;
using pq::layout::Node;
using pq::layout::Row;

pq::layout::Spec makeLayoutSpec()
{
    // A row's style and unit size name the knob role it is built of; the
    // editor gives each knob the role of the row it sits in.
    constexpr auto standardRow = pq::layout::RowStyle::standard, smallRow = pq::layout::RowStyle::small,
                   stripRow = pq::layout::RowStyle::strip;
    constexpr auto standardUnit = pq::layout::RowSize::standard, smallUnit = pq::layout::RowSize::small;

    auto tape = Node::section ("tape", "Tape",
                               { Row { standardRow, { { "wow" }, { "flutter" }, { "dropout" }, { "drive" } }, standardUnit } },
                               "pitch");
    auto motor = Node::section ("motor", "Motor",
                                { Row { smallRow, { { "time" } }, smallUnit },
                                  Row { stripRow, { { "running", 1, CellKind::button } }, smallUnit } },
                                "speed");
    // The section IDs carry a suffix because "profile" and "output" already name cells inside
    // these two sections.
    auto profile = Node::section (
        "profile-section", "Profile",
        { Row { smallRow,
                { { "profile", 2, CellKind::choice }, { "noise" }, { "width" }, { "bias" }, { "crush" } },
                smallUnit } });
    auto output = Node::section ("output-section", "Output", { Row { smallRow, { { "mix" }, { "output" } }, smallUnit } });

    pq::layout::Spec spec;
    spec.title = "Spoolwane";
    spec.presetBar = true;
    spec.randomBar = true;
    // The sections are moved into their bands, so the locals must not be read afterwards. The
    // order here matches the editor's binding order.
    spec.nodes = { Node::band ({ std::move (tape), std::move (motor) }),
                   Node::band ({ std::move (profile), std::move (output) }) };
    return spec;
}
} // namespace spoolwane_ui
