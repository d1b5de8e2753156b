// Running blocks later: on the main queue after a delay or at once, or on the one serial
// background queue ("CVBlock.backgroundQueue").
#pragma once

#include "platform/Dispatch.h"

// A negative delay runs `block` at once, on the caller's thread, before returning. Otherwise the
// block runs on the main queue after `seconds` (0: at the next turn of the main event loop,
// never synchronously).
void RunBlockAfterDelay(Block block, double seconds);
// Queues `block` on the background queue: blocks there run one at a time, in order.
void RunBlockInBackground(Block block);
// Queues `block` on the main queue without delay.
void RunBlockOnMainQueue(Block block);
