#include "store/file_failure.h"

namespace kelmo {

void ShowFileFailure(Game& g, std::string_view text) {
  const int colour = g.video.TextColour();
  const int row = g.video.CursorRow();
  const int column = g.video.CursorColumn();
  g.video.SetTextColour(kFailureColour);
  g.video.Locate(kFailureRow, 1);
  g.video.PrintText(text, false);
  // Most failures are followed by a fresh screen: give the player time to read the line.
  // A key ends the wait early and is then taken as usual.
  g.clock.Sleep(kFailureSeconds);
  // The dialogue that was interrupted goes on where it was.
  g.video.SetTextColour(colour);
  g.video.Locate(row, column);
}

}  // namespace kelmo
