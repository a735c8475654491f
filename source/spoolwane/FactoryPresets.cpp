/*
 * Lists the factory presets as names with pairs of parameter ID and plain value, using the IDs of
 * the parameter table.
 */
#include "FactoryPresets.h"

#include "ParameterTable.h"

namespace spoolwane
{

std::vector<halden::FactoryPreset> createFactoryPresets()
{
    using namespace param_ids;
    // Values are in the table's units, so a drive of 30 means 30 %. The profile is an index into
    // the machine profiles, so reordering those would change how these presets sound. No preset
    // sets time, mix, output or running.
    return {
        { "Sunday Cassette", { { profile, 0 }, { wow, 18 }, { flutter, 14 }, { drive, 30 }, { noise, 20 }, { width, 90 } } },
        { "Chrome Glow", { { profile, 1 }, { wow, 7 }, { flutter, 8 }, { drive, 42 }, { noise, 10 } } },
        { "Bedroom Four-Track", { { profile, 2 }, { wow, 14 }, { flutter, 20 }, { drive, 55 }, { noise, 30 }, { dropout, 8 }, { width, 80 } } },
        { "Hi-Fi Haze", { { profile, 3 }, { wow, 12 }, { flutter, 6 }, { drive, 22 }, { noise, 12 } } },
        { "Rewound VHS", { { profile, 4 }, { wow, 35 }, { flutter, 25 }, { drive, 35 }, { noise, 45 }, { dropout, 25 }, { width, 55 } } },
        { "Studio Reel", { { profile, 5 }, { wow, 4 }, { flutter, 4 }, { drive, 48 }, { noise, 6 }, { bias, 8 } } },
        { "Pocket Memo", { { profile, 6 }, { wow, 30 }, { flutter, 45 }, { drive, 50 }, { noise, 50 }, { dropout, 30 }, { width, 0 } } },
        { "Block Party 86", { { profile, 7 }, { wow, 20 }, { flutter, 18 }, { drive, 62 }, { noise, 25 }, { width, 70 } } },
        { "Chewed Tape", { { profile, 0 }, { wow, 60 }, { flutter, 70 }, { drive, 50 }, { noise, 35 }, { dropout, 85 }, { bias, 45 }, { crush, 15 } } },
    };
}

} // namespace spoolwane
