#pragma once
// The game's loops run "as fast as the machine allows"; an empty loop costs nothing on a
// modern compiler, so each kind of work is given a fixed modelled cost instead. The window
// back end sleeps while the program is ahead of the wall clock; the headless back end runs
// on the modelled clock alone.
namespace kelmo::pace {

inline constexpr double kStepPass = 0.002;         // one pass of a step loop, its delay apart
inline constexpr double kDelayIteration = 0.0001;  // one empty delay iteration
inline constexpr double kEmptyPoll = 0.0002;       // a poll of the keyboard that finds nothing
inline constexpr double kClockRead = 0.00001;      // one reading of the clock
inline constexpr double kWaitSlice = 0.001;        // the step of a timed wait (Sleep, a held tone)

// Modelled time is handed to the back end once it has moved on by this much, so that the
// window back end sleeps in slices of this length instead of once per poll.
inline constexpr double kSyncInterval = 0.002;

}  // namespace kelmo::pace
