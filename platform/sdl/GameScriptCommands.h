#pragma once
// Debug script commands of the game's player, for end-to-end runs and benchmarks: they ask the
// running game scene where a word lies and what it shows, and tap level sprites by name.
#include <set>
#include <string>

class SdlPlayer;

/// Registers the commands on the player (before run):
///   `tap-node NAME`          taps the centre of the running scene's node of that name
///   `wait-play [FRAMES]`     runs frames until the game board takes swipes (at most 900); it
///                            slides in over the next half second
///   `swipe-word N [MOVES]`   swipes the N-th word on show (0-based) from its first to its last tile
///   `solve-level [WORDS]`    swipes the first word on show, again and again, until the level ends
///                            (fails when it has not ended after WORDS words, default 60)
///   `dump-board FILE`        writes the game scene's board string, progress and words on show to FILE
///   `assert-node NAME STATE` the running scene's node of that name is `shown` (it and every
///                            parent visible, its position on the screen), `hidden` or `absent`
void addGameScriptCommands(SdlPlayer& player);
/// The names addGameScriptCommands registers (for parsing scripts outside run()).
std::set<std::string> gameScriptCommandNames();
