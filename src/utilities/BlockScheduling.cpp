// Block scheduling on the main queue and the background queue.
#include "utilities/BlockScheduling.h"

#include "platform/Assert.h"

void RunBlockAfterDelay(Block block, double seconds)
{
    VH_PARAMETER_ASSERT(block);
    if (seconds < 0) {
        block();
        return;
    }
    // No delay: straight onto the main queue, so the block keeps its place among the others.
    if (seconds == 0)
        DispatchMain(std::move(block));
    else
        DispatchMainAfter(seconds, std::move(block));
}

void RunBlockInBackground(Block block) { DispatchBackground(std::move(block)); }

void RunBlockOnMainQueue(Block block) { DispatchMain(std::move(block)); }
