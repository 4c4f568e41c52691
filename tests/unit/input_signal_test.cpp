/*
 * Checks how long a handler connected to a gfx::InputSignal stays connected. connect returns a
 * gfx::Slot, and emit is expected to reach the handler only while that slot is held. The tests
 * therefore drop, move, overwrite and outlive slots, and read the effect from counters and
 * captured data.
 */
#include "gfx/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

gfx::InputEvent event_with_id(int id) {
    gfx::InputEvent event;
    event.id = id;
    return event;
}

TEST(InputSignal, CallsHandlersInConnectionOrderUntilTheirSlotGoes) {
    gfx::InputSignal signal;
    std::string calls;
    // The optional lets the test destroy this slot early while second stays connected.
    std::optional<gfx::Slot> first =
        signal.connect([&](const gfx::InputEvent& e) { calls += "a" + std::to_string(e.id); });
    gfx::Slot second = signal.connect([&](const gfx::InputEvent& e) { calls += "b" + std::to_string(e.id); });

    signal.emit(event_with_id(1));
    EXPECT_EQ(calls, "a1b1");

    first.reset();
    signal.emit(event_with_id(2));
    EXPECT_EQ(calls, "a1b1b2");
}

TEST(InputSignal, MovingASlotKeepsOneConnectionAndAssigningOverOneDisconnectsIt) {
    gfx::InputSignal signal;
    int a = 0;
    int b = 0;
    gfx::Slot slot = signal.connect([&](const gfx::InputEvent&) { ++a; });
    gfx::Slot moved = std::move(slot);
    signal.emit({});
    // 2 would mean a doubled connection, 0 one lost in the move.
    EXPECT_EQ(a, 1);

    moved = signal.connect([&](const gfx::InputEvent&) { ++b; });  // drops the first handler
    signal.emit({});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(InputSignal, ASlotMayOutliveItsDevice) {
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    gfx::Slot slot;
    {
        gfx::InputDevice device;
        slot = device.sig_key_down.connect([captured](const gfx::InputEvent&) {});
        // Only the handler's copy now keeps the int alive, so watch shows whether the handler
        // still exists.
        captured.reset();
        EXPECT_FALSE(watch.expired());
    }
    // The device's handlers went with it, although the slot is still here...
    EXPECT_TRUE(watch.expired());
    // ...and disconnecting now touches nothing of the device's (the sanitizer
    // build catches a use after free).
    slot = gfx::Slot();
}

TEST(InputSignal, AHandlerMayDisconnectItselfWhileCalled) {
    gfx::InputSignal signal;
    std::optional<gfx::Slot> slot;
    int calls = 0;
    slot = signal.connect([&](const gfx::InputEvent&) {
        ++calls;
        // Ends the connection while emit is still running this handler.
        slot.reset();
    });
    signal.emit({});
    signal.emit({});
    EXPECT_EQ(calls, 1);
}

}  // namespace
