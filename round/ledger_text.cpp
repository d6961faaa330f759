#include "round/ledger_text.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/card.h"

namespace razuzo::ledger_text {

namespace {

using Json = nlohmann::ordered_json;

// The shapes of the journal's seats and events, known here so that a row need not spell
// their keys. Appending is safe; changing one would misread rows already stored.
const std::array<std::vector<std::string_view>, 9> kShapes{{
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "result", "pay", "insuranceResult",
     "insurancePay", "staked", "credited", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "result", "pay", "insuranceResult",
     "insurancePay", "staked", "credited", "granted", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "staked", "credited", "moneyEnd"},
    {"playerId", "name", "moneyStart", "quickBets", "bet", "insurance", "cards", "staked", "credited", "granted",
     "moneyEnd"},
    {"type", "playerId", "amount", "forced"},
    {"type", "playerId"},
    {"type", "playerId", "card"},
    {"type", "playerId", "amount", "card"},
    {"type", "playerId", "amount"},
}};

constexpr std::string_view kCards = "@c";

std::string escaped(const std::string& text) { return !text.empty() && text[0] == '@' ? "@" + text : text; }
std::string unescaped(const std::string& text) { return text.starts_with("@@") ? text.substr(1) : text; }

// "AS", "TH" for "10H": two letters a card.
std::optional<std::string> cardCode(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  const std::optional<Card> card = Card::fromString(text);
  if (!card || card->toString() != text) return std::nullopt;
  return text.size() == 3 ? "T" + text.substr(2) : text;
}

Json encode(const Json& value);

Json table(const Json& list) {
  struct Shape {
    std::vector<std::string> keys;
    std::optional<Json> type;  // the "type" an event's shape is named by
    std::vector<const Json*> rows;
    std::vector<bool> shared;
  };
  std::vector<Shape> shapes;
  std::vector<std::size_t> shapeOf;
  for (const Json& object : list) {
    Shape shape;
    for (const auto& [key, value] : object.items()) shape.keys.push_back(key);
    if (!shape.keys.empty() && shape.keys[0] == "type") shape.type = object.begin().value();
    std::size_t index = 0;
    while (index < shapes.size() && (shapes[index].keys != shape.keys || shapes[index].type != shape.type)) ++index;
    if (index == shapes.size()) shapes.push_back(std::move(shape));
    shapes[index].rows.push_back(&object);
    shapeOf.push_back(index);
  }
  Json described = Json::array();
  for (Shape& shape : shapes) {
    const Json& first = *shape.rows.front();
    for (const std::string& key : shape.keys) {
      bool same = shape.rows.size() > 1 || (key == "type" && shape.type);
      for (const Json* row : shape.rows) same = same && (*row)[key] == first[key];
      shape.shared.push_back(same);
    }
    // A known shape by its number, then for each key 0 (each row has its own) or [value].
    std::optional<std::size_t> known;
    for (std::size_t n = 0; n < kShapes.size() && !known; ++n) {
      if (std::equal(kShapes[n].begin(), kShapes[n].end(), shape.keys.begin(), shape.keys.end())) known = n;
    }
    Json entry = Json::array();
    if (known) entry.push_back(*known);
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      const std::string key = escaped(shape.keys[k]);
      if (shape.shared[k]) {
        entry.push_back(known ? Json::array({encode(first[shape.keys[k]])})
                              : Json::array({key, encode(first[shape.keys[k]])}));
      } else {
        entry.push_back(known ? Json(0) : Json(key));
      }
    }
    described.push_back(std::move(entry));
  }
  Json rows = Json::array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Shape& shape = shapes[shapeOf[i]];
    Json row = Json::array({shapeOf[i]});
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
      if (!shape.shared[k]) row.push_back(encode(list[i][shape.keys[k]]));
    }
    rows.push_back(std::move(row));
  }
  return Json{{"@s", std::move(described)}, {"@o", std::move(rows)}};
}

Json encode(const Json& value) {
  if (value.is_string()) return escaped(value.get_ref<const std::string&>());
  if (value.is_object()) {
    Json object = Json::object();
    for (const auto& [key, member] : value.items()) object[escaped(key)] = encode(member);
    return object;
  }
  if (!value.is_array()) return value;
  if (!value.empty()) {
    std::string codes(kCards);
    for (const Json& item : value) {
      const std::optional<std::string> code = cardCode(item);
      if (!code) {
        codes.clear();
        break;
      }
      codes += *code;
    }
    if (!codes.empty()) return codes;
  }
  bool objects = value.size() >= 2;
  for (const Json& item : value) objects = objects && item.is_object();
  if (objects) return table(value);
  Json list = Json::array();
  for (const Json& item : value) list.push_back(encode(item));
  return list;
}

struct Unreadable {};

// Entries the game writes nest a few levels deep; a text edited into thousands would take the
// stack with it.
constexpr int kDeepest = 64;

Json decode(const Json& value, int depth);

Json cards(const std::string& codes) {
  Json list = Json::array();
  if (codes.size() % 2 != 0) throw Unreadable{};
  for (std::size_t i = 0; i < codes.size(); i += 2) {
    const std::string text = (codes[i] == 'T' ? std::string("10") : std::string(1, codes[i])) + codes[i + 1];
    if (!Card::fromString(text)) throw Unreadable{};
    list.push_back(text);
  }
  return list;
}

Json rowsOf(const Json& described, const Json& rows, int depth) {
  // Each shape as its keys, and the value a key shares across rows (nothing: each its own).
  std::vector<std::vector<std::pair<std::string, std::optional<Json>>>> shapes;
  for (const Json& entry : described) {
    if (!entry.is_array()) throw Unreadable{};
    std::vector<std::pair<std::string, std::optional<Json>>> shape;
    std::size_t start = 0;
    const std::vector<std::string_view>* known = nullptr;
    if (!entry.empty() && entry[0].is_number_unsigned()) {
      const std::size_t n = entry[0].get<std::size_t>();
      if (n >= kShapes.size() || entry.size() != kShapes[n].size() + 1) throw Unreadable{};
      known = &kShapes[n];
      start = 1;
    }
    for (std::size_t k = start; k < entry.size(); ++k) {
      const Json& item = entry[k];
      if (known) {
        const std::string key(known->at(k - 1));
        if (item.is_array() && item.size() == 1) {
          shape.emplace_back(key, decode(item[0], depth));
        } else {
          shape.emplace_back(key, std::nullopt);
        }
      } else if (item.is_string()) {
        shape.emplace_back(unescaped(item.get<std::string>()), std::nullopt);
      } else if (item.is_array() && item.size() == 2 && item[0].is_string()) {
        shape.emplace_back(unescaped(item[0].get<std::string>()), decode(item[1], depth));
      } else {
        throw Unreadable{};
      }
    }
    shapes.push_back(std::move(shape));
  }
  Json list = Json::array();
  for (const Json& row : rows) {
    if (!row.is_array() || row.empty() || !row[0].is_number_unsigned() || row[0].get<std::size_t>() >= shapes.size()) {
      throw Unreadable{};
    }
    const auto& shape = shapes[row[0].get<std::size_t>()];
    Json object = Json::object();
    std::size_t next = 1;
    for (const auto& [key, shared] : shape) {
      if (shared) {
        object[key] = *shared;
      } else {
        if (next >= row.size()) throw Unreadable{};
        object[key] = decode(row[next++], depth);
      }
    }
    if (next != row.size()) throw Unreadable{};
    list.push_back(std::move(object));
  }
  return list;
}

Json decode(const Json& value, int depth) {
  if (++depth > kDeepest) throw Unreadable{};
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.starts_with("@@")) return text.substr(1);
    if (text.starts_with(kCards)) return cards(text.substr(kCards.size()));
    return text;
  }
  if (value.is_array()) {
    Json list = Json::array();
    for (const Json& item : value) list.push_back(decode(item, depth));
    return list;
  }
  if (!value.is_object()) return value;
  if (value.size() == 2 && value.contains("@s") && value.contains("@o") && value["@s"].is_array() &&
      value["@o"].is_array()) {
    return rowsOf(value["@s"], value["@o"], depth);
  }
  Json object = Json::object();
  for (const auto& [key, member] : value.items()) object[unescaped(key)] = decode(member, depth);
  return object;
}

}  // namespace

std::string cardCode(const Card& card) {
  std::string text = card.toString();
  return text.size() == 3 ? "T" + text.substr(2) : text;
}

std::optional<Card> cardFromCode(std::string_view code) {
  if (code.size() != 2) return std::nullopt;
  const std::string text = (code[0] == 'T' ? std::string("10") : std::string(1, code[0])) + code[1];
  return Card::fromString(text);
}

std::string compact(const Json& entry) { return encode(entry).dump(-1, ' ', false, Json::error_handler_t::replace); }

Json expanded(const std::string& text) {
  const Json stored = Json::parse(text, nullptr, false);
  if (!stored.is_object()) return Json::object();
  try {
    Json entry = decode(stored, 0);
    return entry.is_object() ? entry : Json::object();
  } catch (const Unreadable&) {
    // A row edited by hand into something no writer makes: as it stands.
    return stored;
  }
}

}  // namespace razuzo::ledger_text
