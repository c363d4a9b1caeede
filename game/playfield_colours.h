#pragma once

namespace kelmo {

// The colour numbers the playfield is drawn in. The screen is the collision map: the rules
// read these back with GetPixel, so they are what the drawing and the rules agree on.
inline constexpr int kFree = 0;
inline constexpr int kRedBox = 1;  // and the start bar
inline constexpr int kWindow = 2;  // and the bonusBox while it is shown
inline constexpr int kCross = 3;   // light blue
inline constexpr int kPurpleBox = 5;
inline constexpr int kBrownDisc = 6;
inline constexpr int kGreyBox = 8;
inline constexpr int kBlueBox = 9;
inline constexpr int kGreenBox = 10;
inline constexpr int kFrame = 12;  // and the frame marks
inline constexpr int kSnake = 14;

}  // namespace kelmo
