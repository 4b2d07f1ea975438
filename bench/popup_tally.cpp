// The popup soak's tally: summed, and written and read as text lines
// ("count NAME N", "seconds S", "event TEXT").
#include "popup_tally.h"

#include <algorithm>
#include <sstream>

namespace {

// A count's place in the tally (a pointer to its member).
using TCountMember = decltype(&TPopupTally::Choices);

// Name is the word that stands for the count in the text. Fault says whether a count above zero
// fails the run.
struct TCountField {
  const char* Name;
  TCountMember Member;
  bool Fault;
};

// Faults, Add, Text and Parse all walk this table, so a count without a row here is neither summed
// nor carried from a worker's process to the parent. A name must hold no space, since Parse reads
// it as one word.
constexpr TCountField CountFields[] = {
    {"choices", &TPopupTally::Choices, false},
    {"taken", &TPopupTally::Taken, false},
    {"lost-choices", &TPopupTally::LostChoices, true},
    {"stayed-open", &TPopupTally::StayedOpen, true},
    {"not-opened", &TPopupTally::NotOpened, true},
    {"lost-clicks", &TPopupTally::LostClicks, true},
    {"wrong-field", &TPopupTally::WrongField, true},
    {"sessions", &TPopupTally::Sessions, false},
    {"discarded", &TPopupTally::Discarded, false},
    {"aborts", &TPopupTally::Aborts, true},
    {"sanitizer-reports", &TPopupTally::SanitizerReports, true},
    {"other-stderr", &TPopupTally::OtherStderr, true},
    {"hangs", &TPopupTally::Hangs, true},
    {"stalls", &TPopupTally::Stalls, true},
};

} // namespace

// TSession::Go compares this before and after a session to decide whether its directory is kept,
// and main passes a run only at 0.
int TPopupTally::Faults() const {
  int faults = 0;
  for (const TCountField& field : CountFields) {
    faults += field.Fault ? this->*field.Member : 0;
  }
  return faults;
}

void TPopupTally::Add(const TPopupTally& other) {
  for (const TCountField& field : CountFields) {
    this->*field.Member += other.*field.Member;
  }
  // The workers run side by side: the longest is the run's.
  Seconds = std::max(Seconds, other.Seconds);
  Events.insert(Events.end(), other.Events.begin(), other.Events.end());
}

std::string TPopupTally::Text() const {
  std::ostringstream out;
  for (const TCountField& field : CountFields) {
    out << "count " << field.Name << " " << this->*field.Member << "\n";
  }
  out << "seconds " << Seconds << "\n";
  for (std::string event : Events) {
    // Parse reads one event a line, so a line break inside one would cut it short. The '|' is not
    // turned back.
    std::replace(event.begin(), event.end(), '\n', '|');
    out << "event " << event << "\n";
  }
  return out.str();
}

TPopupTally TPopupTally::Parse(const std::string& text) {
  TPopupTally tally;
  std::istringstream lines(text);
  int counts = 0;
  bool timed = false;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "event") {
      // Skips "event " (6 characters); the min keeps substr from throwing on a bare "event", which
      // has 5.
      tally.Events.push_back(line.substr(std::min<std::size_t>(line.size(), 6)));
    } else if (kind == "seconds") {
      timed = static_cast<bool>(words >> tally.Seconds);
    } else if (kind == "count") {
      std::string name;
      int value = 0;
      words >> name >> value;
      // A count whose number did not read matches no row, so it is left out of counts.
      const auto* field =
          std::find_if(std::begin(CountFields), std::end(CountFields),
                       [&](const TCountField& f) { return name == f.Name && words; });
      if (field != std::end(CountFields)) {
        tally.*field->Member = value;
        ++counts;
      }
    }
  }
  // A worker that left no tally gives empty text, hence 0 counts and no time: one stall, which is
  // a fault.
  if (counts != static_cast<int>(std::size(CountFields)) || !timed) {
    ++tally.Stalls;
    tally.Events.push_back("a worker's tally came back incomplete: " + std::to_string(counts) +
                           " counts" + (timed ? "" : ", no time"));
  }
  return tally;
}
