#pragma once
// The text a ledger entry is stored as: the entry's JSON made short without losing a thing. A
// list of cards is one string of two-letter codes ("@c" then "AS", "TH" for the ten of
// hearts...); a list of objects is a table: each shape of object once (its keys, or the number
// of a shape the game writes, with the values all rows share), then one short row per object;
// a text or key that begins with "@" gets one more. Reading it back gives the same entry,
// members in the same order, so the hand history prints it as it always has.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/card.h"

namespace razuzo::ledger_text {

// A card in two letters, "AS", "TH" for the ten of hearts, and back; nothing for a code that
// names no card.
std::string cardCode(const Card& card);
// The same added to `out`, without a text of its own.
void cardCodeTo(std::string& out, const Card& card);
std::optional<Card> cardFromCode(std::string_view code);

// The readers of stored short text: each throws Unreadable at anything the game never writes.
struct Unreadable {};
std::vector<std::string_view> split(std::string_view text, char by);
// A whole number written in decimal, nothing before or after it.
std::int64_t numberOf(std::string_view field);
// A card in the two letters cardCode writes, and only those.
Card cardOf(std::string_view code);

std::string compact(nlohmann::ordered_json entry);

// Pieces of the short text, for a writer that writes an entry's text straight from its fields
// (round_entry.h): the number of a table shape or an object the game writes, for its keys;
// a text as the JSON writer prints it; and a text or key as stored (one that begins with "@"
// gets one more).
std::optional<std::size_t> knownShape(const std::vector<std::string_view>& keys);
std::optional<std::size_t> knownObject(const std::vector<std::string_view>& keys);
void jsonTextTo(std::string& out, std::string_view text);
void storedTextTo(std::string& out, std::string_view text);
// The entry a stored text holds: a compact one expanded, a plain one as it is (older rows),
// an empty object for text that is not JSON.
nlohmann::ordered_json expanded(const std::string& text);
// As expanded, but the entry this thread last made short comes back without its text being
// read again: a reader that follows the writer (the hand history) reads each row as it lands.
nlohmann::ordered_json recentOrExpanded(const std::string& text);
// The same without a copy: the recent entry itself, or the text expanded into `expandedHere`.
// Good until this thread makes its next entry short.
const nlohmann::ordered_json& recentOrExpanded(const std::string& text, nlohmann::ordered_json& expandedHere);

// The last row this thread wrote and what it wrote it from, for a reader that follows the
// writer. Made once a thread and never destroyed: an engine destroyed at exit, after this
// thread's objects are gone, still settles its round in play through here.
template <class Entry>
struct LastWritten {
  std::string text;
  Entry entry;
  static LastWritten& ofThisThread() {
    thread_local LastWritten* last = new LastWritten;
    return *last;
  }
};

}  // namespace razuzo::ledger_text
