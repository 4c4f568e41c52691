#include "gfx/input.h"

#include <gtest/gtest.h>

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
    std::optional<gfx::Slot> first = signal.connect([&](const gfx::InputEvent& e) { calls += "a" + std::to_string(e.id); });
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
    EXPECT_EQ(a, 1);

    moved = signal.connect([&](const gfx::InputEvent&) { ++b; });  // drops the first handler
    signal.emit({});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(InputSignal, ASlotMayOutliveItsDevice) {
    gfx::Slot slot;
    {
        gfx::InputDevice device;
        slot = device.sig_key_down.connect([](const gfx::InputEvent&) {});
    }
    // Destroying the slot now must not touch the device's freed handler list
    // (the sanitizer build catches it if it does).
}

TEST(InputSignal, AHandlerMayDisconnectItselfWhileCalled) {
    gfx::InputSignal signal;
    std::optional<gfx::Slot> slot;
    int calls = 0;
    slot = signal.connect([&](const gfx::InputEvent&) {
        ++calls;
        slot.reset();
    });
    signal.emit({});
    signal.emit({});
    EXPECT_EQ(calls, 1);
}

}  // namespace
