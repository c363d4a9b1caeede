#pragma once
// Scripted games played through the real game on the headless back end and recorded: the
// stored recordings are made from these, and the round trip records one afresh.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replay/recording.h"

namespace kelmo::replaytest {

// The scenarios by name: won_level, top_ten, challenge_stage, passageway, bonus_stage.
const std::vector<std::string>& ScenarioNames();

struct Made {
  std::string error;      // empty when the game went as scripted
  std::string recording;  // the recording's text
};

// Plays scenario `name` and records it. Into `expected`: the last picture as screen.png, the
// data files as the game left them, and the standing a headless replay prints (standing.txt).
Made MakeRecording(const std::string& name, const std::filesystem::path& expected,
                   int format = recording::kFormat);

// The stored recording of scenario `name` in `format`: NAME.rec in format 1, the one players
// already hold, and NAME.vN.rec in each later format N.
std::string StoredName(const std::string& name, int format);

}  // namespace kelmo::replaytest
