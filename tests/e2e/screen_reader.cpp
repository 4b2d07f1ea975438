// Starting speech-dispatcher and Orca, and reading what Orca says.
#include "screen_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

#include "accessibility_bus.h"
#include "x_server.h"

using namespace std::chrono_literals;

namespace {

// Generous for a loaded machine: Orca loads some hundred Python modules.
constexpr auto StartTimeout = 60s;

// The dummy output module "speaks" a recording of its own; ALSA's null
// device takes it, so no sound card is needed.
constexpr const char* SpeechConfig = R"(AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
)";

// Loaded by Orca with the user's settings, after it opened its debug log:
// the log written line by line from then on, so that each utterance can be
// read as soon as Orca has it. Python buffers a file in blocks otherwise.
constexpr const char* OrcaCustomizations = R"(import orca.debug as debug
if debug.debugFile and debug.debugFile.line_buffering is False:
    debug.debugFile.flush()
    debug.debugFile = open(debug.debugFile.name, "a", buffering=1)
)";

// Starts Orca's own launcher script with the arguments given, but neither
// naming the process "orca" nor looking for other processes of that name:
// Orca refuses to start beside another Orca of the same user, even one on
// another bus (and --replace kills it), be it another test's or the
// user's own.
constexpr const char* OrcaLauncher = R"(import sys
launcher = "/usr/bin/orca"
code = compile(open(launcher).read(), launcher, "exec")
script = {"__name__": "orca_launcher", "__file__": launcher}
exec(code, script)
script["setProcessName"] = lambda name: None
script["otherOrcas"] = lambda: []
sys.argv = [launcher] + sys.argv[1:]
sys.exit(script["main"]())
)";

// The text of an utterance line, or nothing for any other line. Orca 43
// writes "... - SPEECH OUTPUT: 'text'{'established': False}" (or "' {",
// or "'[{" for a list of them); Orca 48 "'text' {'established': False,
// 'family': {...}}", its voice nested in the braces.
std::optional<std::string> Utterance(const std::string& line) {
  static const std::string marker = "SPEECH OUTPUT: '";
  const auto start = line.find(marker);
  if (start == std::string::npos) {
    return std::nullopt;
  }
  const auto first = start + marker.size();
  auto end = line.find("{'established'", first);
  if (end == std::string::npos) {
    return std::nullopt;
  }
  while (end > first && (line[end - 1] == '[' || line[end - 1] == ' ')) {
    --end;
  }
  if (end == first || line[end - 1] != '\'') {
    return std::nullopt;
  }
  return line.substr(first, end - 1 - first);
}

// The major version in what `orca --version` prints: "43.1" (Orca 43), or
// "Orca version 48.1, AT-SPI2 version: 2.56.2" (Orca 48). Throws when
// there is none.
int OrcaMajorVersion(const TEnvironment& environment) {
  const TCommandResult printed = RunCommand({"orca", "--version"}, environment, 60s);
  std::smatch match;
  if (!printed.Succeeded() || !std::regex_search(printed.Out, match, std::regex("(\\d+)\\.\\d+"))) {
    throw std::runtime_error("orca --version printed no version: " + printed.Out + printed.Err);
  }
  return std::stoi(match[1]);
}

// Whether Orca, from a line of its debug log on, presents a line the
// program announced: true where it starts on an announcement (Orca 48,
// "vvvvv START PRIORITY-4 OBJECT EVENT OBJECT:ANNOUNCEMENT (queue size: 0)
// vvvvv") or a shown notification (Orca 43, "vvvvv PROCESS OBJECT EVENT
// object:state-changed:showing vvvvv"); false where it starts on anything
// else (a key's "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: ...") or is done
// with one ("^^^^^ ..."). Nothing for any other line.
std::optional<bool> PresentsAnnouncedLine(const std::string& line) {
  if (line.rfind("^^^^^ ", 0) == 0) {
    return false;
  }
  if (line.rfind("vvvvv ", 0) != 0) {
    return std::nullopt;
  }
  std::string lower = line;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("object event object:announcement") != std::string::npos ||
         lower.find("object event object:state-changed:showing") != std::string::npos;
}

// The object a line of Orca's debug log says the locus of focus moved to:
// "ORCA: Changing locusOfFocus from [a] to [b]. Notify: True" (Orca 43),
// "FOCUS MANAGER: Changing locus of focus from [a] to [b]. Notify: True"
// (Orca 48). Nothing for any other line.
std::optional<std::string> FocusMovedTo(const std::string& line) {
  std::size_t at = std::string::npos;
  for (const char* marker : {"Changing locusOfFocus from ", "Changing locus of focus from "}) {
    if ((at = line.find(marker)) != std::string::npos) {
      break;
    }
  }
  const std::size_t to = at == std::string::npos ? at : line.find("] to ", at);
  if (to == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t first = to + 5;
  return line.substr(first, line.rfind(". Notify:") - first);
}

// `environment` with `extra`'s entries, each replacing one of its name.
TEnvironment Replaced(TEnvironment environment, const TEnvironment& extra) {
  for (const std::string& entry : extra) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    environment.push_back(entry);
  }
  return environment;
}

} // namespace

TScreenReader::TScreenReader(const TXServer& server, const TAccessibilityBus& bus,
                             const std::string& logDir)
    : debugLog_(logDir + "/orca-debug.log") {
  const std::string home = logDir + "/orca-home";
  std::filesystem::create_directories(home);
  // Short, under /tmp: speech-dispatcher's socket lies in it, and a
  // socket's path is limited to about 100 bytes.
  char pattern[] = "/tmp/bv-orca-XXXXXX";
  if (!mkdtemp(pattern)) {
    throw std::runtime_error("cannot make a runtime directory under /tmp");
  }
  runtimeDir_ = pattern;
  const std::string& runtime = runtimeDir_;
  std::filesystem::create_directories(home + "/data/orca");
  std::ofstream(home + "/data/orca/orca-customizations.py") << OrcaCustomizations;
  const std::string speechConfig = home + "/speech-dispatcher";
  std::filesystem::create_directories(speechConfig);
  std::ofstream(speechConfig + "/speechd.conf") << SpeechConfig;
  const std::string socket = runtime + "/speechd.sock";

  // The server's display on the test's bus; a home of Orca's own, in the
  // logs, with the customizations above.
  TEnvironment display;
  for (const std::string& entry : server.ClientEnvironment()) {
    if (entry.rfind("DISPLAY=", 0) == 0) {
      display.push_back(entry);
      bus.StartServicesOn(entry);
    }
  }
  const TEnvironment environment = Replaced(
      Replaced(bus.ClientEnvironment(), display),
      {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
       "XDG_CACHE_HOME=" + home + "/cache", "SPEECHD_ADDRESS=unix_socket:" + socket});

  majorVersion_ = OrcaMajorVersion(environment);

  TSpawnOptions speech;
  speech.Environment = environment;
  speech.StdoutPath = logDir + "/speech-dispatcher.out";
  speech.StderrPath = logDir + "/speech-dispatcher.out";
  speechServer_ = std::make_unique<TProcess>(
      std::vector<std::string>{"speech-dispatcher", "--run-single", "--timeout", "0",
                               "--config-dir", speechConfig, "--log-dir", logDir,
                               "--communication-method", "unix_socket", "--socket-path", socket},
      speech);
  if (!PollUntil([&] { return std::filesystem::exists(socket) || !speechServer_->Running(); },
                 StartTimeout) ||
      !speechServer_->Running()) {
    throw std::runtime_error("speech-dispatcher did not start; see " + logDir);
  }

  TSpawnOptions orca;
  orca.Environment = environment;
  orca.StdoutPath = logDir + "/orca.out";
  orca.StderrPath = logDir + "/orca.out";
  orca_ = std::make_unique<TProcess>(
      std::vector<std::string>{"/usr/bin/python3", "-c", OrcaLauncher, "--debug-file=" + debugLog_},
      orca);
  if (!WaitFor([](const TUtterance& said) { return said.Text == "Screen reader on."; }, 0,
               StartTimeout)) {
    throw std::runtime_error("Orca did not come on; see " + debugLog_);
  }
}

TScreenReader::~TScreenReader() {
  orca_.reset();
  speechServer_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

const std::vector<TUtterance>& TScreenReader::Spoken() {
  ReadNewLines();
  return spoken_;
}

std::optional<std::size_t>
TScreenReader::WaitFor(const std::function<bool(const TUtterance&)>& heard, std::size_t from,
                       std::chrono::milliseconds timeout) {
  std::optional<std::size_t> found;
  PollUntil(
      [&] {
        ReadNewLines();
        for (std::size_t index = from; index < spoken_.size(); ++index) {
          if (heard(spoken_[index])) {
            found = index;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

bool TScreenReader::WaitUntilQuiet(std::chrono::milliseconds quiet,
                                   std::chrono::milliseconds timeout) {
  std::error_code error;
  auto size = std::filesystem::file_size(debugLog_, error);
  auto changed = std::chrono::steady_clock::now();
  return PollUntil(
      [&] {
        const auto now = std::filesystem::file_size(debugLog_, error);
        if (now != size) {
          size = now;
          changed = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - changed >= quiet;
      },
      timeout);
}

const std::vector<std::string>& TScreenReader::FocusMoves() {
  ReadNewLines();
  return focusMoves_;
}

std::string TScreenReader::SpokenSince(std::size_t from) {
  ReadNewLines();
  std::string joined;
  for (std::size_t index = from; index < spoken_.size(); ++index) {
    joined += (joined.empty() ? "" : " | ") + spoken_[index].Text;
  }
  return joined;
}

void TScreenReader::ReadNewLines() {
  std::ifstream in(debugLog_, std::ios::binary);
  if (!in) {
    return;
  }
  in.seekg(readTo_);
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) {
      break; // a line still being written
    }
    readTo_ = in.tellg();
    if (const auto announced = PresentsAnnouncedLine(line)) {
      presentingAnnounced_ = *announced;
    } else if (const auto said = Utterance(line)) {
      spoken_.push_back({*said, presentingAnnounced_});
    } else if (const auto moved = FocusMovedTo(line)) {
      focusMoves_.push_back(*moved);
    }
  }
}
