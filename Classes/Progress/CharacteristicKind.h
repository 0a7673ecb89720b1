// The six characteristic kinds a character can upgrade, by name. Kind 1's value is a percentage by
// which the run slows the life drain; kinds 2 to 6 are the seconds that special items of the same
// type last. The balance table holds the values, the record the levels.
#pragma once

namespace CharacteristicKind {
constexpr int LifeSaving = 1;
constexpr int Clouds = 2;
constexpr int Magnet = 3;
constexpr int Dash = 4;
constexpr int Shield = 5;
constexpr int Star = 6;
constexpr int First = LifeSaving;
constexpr int Last = Star;
} // namespace CharacteristicKind
