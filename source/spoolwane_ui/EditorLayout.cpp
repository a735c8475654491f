#include "spoolwane_ui/EditorLayout.h"

namespace spoolwane_ui
{
using pq::layout::CellKind;
using pq::layout::Node;
using pq::layout::Row;

pq::layout::Spec makeLayoutSpec()
{
    // Row styles and sizes match the knob geometries: standard knobs in style 0,
    // size 0 rows, small ones in style 2, size 2 rows.
    constexpr int standardRow = 0, smallRow = 2, stripRow = 3;
    constexpr int standardUnit = 0, smallUnit = 2;

    auto tape = Node::section ("tape", "Tape",
                               { Row { standardRow, { { "wow" }, { "flutter" }, { "dropout" }, { "drive" } }, standardUnit } },
                               "pitch");
    auto motor = Node::section ("motor", "Motor",
                                { Row { smallRow, { { "time" } }, smallUnit },
                                  Row { stripRow, { { "running", 1, CellKind::button } }, smallUnit } },
                                "speed");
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
    spec.nodes = { Node::band ({ std::move (tape), std::move (motor) }),
                   Node::band ({ std::move (profile), std::move (output) }) };
    return spec;
}
} // namespace spoolwane_ui
