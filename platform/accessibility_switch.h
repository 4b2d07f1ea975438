// Qt 6.4's AT-SPI bridge reads the accessibility switch only at start:
// the program follows the switch while it runs.
//
// As Qt 6.4 starts, its bridge reads org.a11y.Status's IsEnabled and
// ScreenReaderEnabled once, on the session bus's org.a11y.Bus, and again
// only when that service comes anew. A program started while both are
// false (a desktop where the user turns the screen reader on later, and
// the screen reader sets IsEnabled) stays off every accessibility bus. So
// the bridge's own reading of the switch runs again each time the
// launcher of the accessibility bus says that the switch changed (its
// PropertiesChanged of org.a11y.Status): turned on, the bridge connects
// to the accessibility bus and registers the program there, as it does
// when the switch is on at start; turned off, it turns Qt's accessibility
// off. Qt 6.8 follows the switch itself.
#pragma once

// Has the AT-SPI bridge read the switch again whenever it changes. Costs
// one signal match on the session bus and nothing while the switch stays
// as it is: no polling. Does nothing when Qt runs without the bridge (say,
// on its offscreen platform), without a session bus, or with the
// accessibility bus given in AT_SPI_BUS_ADDRESS, where Qt reads no switch.
// Call once, with the application up. From Qt 6.8 on it does nothing.
void FollowAccessibilitySwitch();
