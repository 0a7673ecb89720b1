#include "App/GameRandom.h"

#include <cstdint>
#include <cstdlib>

int GameRandom::below(int count) {
    return fromDraw(lrand48(), count);
}

int GameRandom::fromDraw(long draw, int count) {
    if (count <= 1 || draw < 0)
        return 0;
    // draw / 2^31 scaled to count: the top bits decide, each value within one draw in 2^31 as likely.
    return static_cast<int>((static_cast<uint64_t>(draw) * static_cast<uint64_t>(count)) >> 31);
}
