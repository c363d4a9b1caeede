#pragma once
#include <array>
#include <string>

namespace kelmo {

inline constexpr int kPracticeMode = 5;

// The answers resultFlag carries.
inline constexpr int kNoResult = 0;
inline constexpr int kRefusedOrTimeUp = 1;  // Steer refused the key; CheckClock: time is up
inline constexpr int kSaveDeclined = 2;     // SaveGame: the player answered n
inline constexpr int kTailCapacity = 2290;
inline constexpr int kPlayerSlots = 30;
inline constexpr int kSavedGameCapacity = 10;

// One player's game: 30 numbered slots, whose numbers are also the order of the saved-games
// file.
struct PlayerRecord {
  int level = 0;                       // 1
  int wins = 0;                        // 2
  int losses = 0;                      // 3
  int lives = 0;                       // 4
  int heldTime = 0;                    // 5
  int score = 0;                       // 6
  int hearts = 0;                      // 7
  int heartsUsed = 0;                  // 8
  std::array<int, 8> challengeDone{};  // 9..16, themes 9..16
  std::array<double, 8> reserved17{};  // 17..24, carried unchanged
  int difficulty = 0;                  // 25
  double scoreFactor = 0;              // 26
  int streakTime = 0;                  // 27
  int timeCap = 0;                     // 28
  int winStreak = 0;                   // 29
  double reserved30 = 0;               // 30, carried unchanged

  // Slot n (1..30) as a number.
  double Slot(int n) const;
  // Sets slot n (1..30); whole-number slots take the floor of v.
  void SetSlot(int n, double v);
  // challengeDone of theme 9..16.
  int& ChallengeDone(int theme) { return challengeDone.at(theme - 9); }

  bool operator==(const PlayerRecord&) const = default;
};

// All the state of the game, for the whole run. Arrays indexed from 1 keep a spare element 0.
struct GameState {
  // Game and turn.
  int playerCount = 0;
  int currentPlayer = 0;
  int gameMode = 0;
  int soundOn = 0;
  std::string lastKey;
  int resultFlag = kNoResult;
  std::array<int, 3> lastTopTenScore{};  // by player
  std::string publisherName;
  std::array<PlayerRecord, 3> players{};  // 1 and 2

  // Level parameters.
  int boxSize = 0;
  int boxCount = 0;
  int boxColour = 0;
  int tailLength = 0;
  int timeToBeat = 0;
  int stageTheme = 0;
  int blueHitsLeft = 0;
  int windowLeft = 0;
  int windowRight = 0;
  std::string heartMarks;
  int bonus = 0;

  // Clock.
  double startTime = 0;
  double lastTick = 0;
  int elapsed = 0;

  // Snake.
  int headX = 0;
  int headY = 0;
  int stepX = 0;
  int stepY = 0;
  std::array<int, kTailCapacity + 1> tailX{};
  std::array<int, kTailCapacity + 1> tailY{};
  int tailNewIndex = 0;
  int tailOldIndex = 0;
  int moveCount = 0;
  int blockedUp = 0;
  int blockedDown = 0;
  int blockedLeft = 0;
  int blockedRight = 0;

  // Top ten: slots 1..10 the table, 11 the candidate, 12 the swap slot.
  std::array<std::string, 13> topNames{};
  std::array<double, 13> topScores{};
  std::array<double, 13> topLevels{};

  // Saved games.
  std::array<std::string, kSavedGameCapacity + 1> gameDescriptions{};

  PlayerRecord& Player() { return players.at(currentPlayer); }
  const PlayerRecord& Player() const { return players.at(currentPlayer); }
};

}  // namespace kelmo
