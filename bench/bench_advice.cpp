// Advice evaluations per second of the plain decision function, over every
// reading the simulation sliders can produce.
#include "simulation/advice.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main()
{
    const AdviceLimits limits = DefaultAdviceLimits;
    std::vector<double> rates;
    long checksum = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        long evaluations = 0;
        // Each decision is fed into the next call, so results depend on the loop order; resetting
        // the state here gives every round the same work.
        int state = AdviceVentilate;
        // One round makes 41 x 51 x 36 x 21 = 1,580,796 evaluations.
        for (int tempIn = 0; tempIn <= 40; ++tempIn)
            for (int humidIn = 0; humidIn <= 100; humidIn += 2)
                for (int tempOut = -30; tempOut <= 40; tempOut += 2)
                    for (int humidOut = 0; humidOut <= 100; humidOut += 5) {
                        const Advice advice =
                            decideAdvice({tempIn, humidIn, tempOut, humidOut}, limits, state);
                        state = advice.state;
                        // Summing the states and printing the total keeps the optimiser from
                        // dropping the calls.
                        checksum += state;
                        ++evaluations;
                    }
        const double seconds = clock.nsecsElapsed() / 1e9;
        rates.push_back(evaluations / seconds);
    }
    // With five rounds sorted, index 5 / 2 = 2 is the median, so one disturbed round does not
    // shift the figure much.
    std::sort(rates.begin(), rates.end());
    std::printf("advice: %.0f evaluations/s (median of %zu rounds, checksum %ld)\n",
                rates[rates.size() / 2], rates.size(), checksum);
    return 0;
}
