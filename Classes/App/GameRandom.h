// The game's random draws, from the process-wide lrand48() generator that the launch seeds once.
// A number below n is taken from the draw's high bits: the low bits of lrand48() right after
// srand48() depend on only the lowest bits of the seed, so `lrand48() % 4` gives one of just eight
// first boards, whatever the seed. Every scene and run object that draws calls this.
#pragma once

class GameRandom {
public:
    // 0 to count - 1 from the next draw; 0 when count is 1 or less.
    static int below(int count);
    // The same for a given draw of lrand48() (0 to 2^31 - 1).
    static int fromDraw(long draw, int count);
};
