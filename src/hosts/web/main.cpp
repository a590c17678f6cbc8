// The browser game. The page's script passes the URL's options as arguments (level, seed,
// stats, log); the data folder comes back from IndexedDB before the game starts.
#include "hosts/common/run_options.hpp"
#include "hosts/web/web_app.hpp"

#include <emscripten.h>

#include <memory>
#include <string_view>

namespace {
std::unique_ptr<WebApp> g_app;
WebOptions g_options;

// Mounts IndexedDB at the data folder and reads it in; the game starts when that is done.
// Records it cannot hold are dropped first, each with a warning, and the rest are read.
// Storage that is refused, or silent for 5 s (a headless browser's virtual clock never hears
// back), starts the game without it, and then nothing is written back: the level saved
// earlier stays as it was.
EM_JS(void, MountDataAndStart, (const char* dir), {
  const path = UTF8ToString(dir);
  const store = globalThis.pogosawStore || (globalThis.pogosawStore = {busy: false, again: false, offline: false});
  let started = false;
  const start = function() {
    if (started) return;
    started = true;
    _pogosaw_start();
  };
  const offline = function(why, e) {
    console.warn('pogosaw: ' + why + '; the level reached in this session will not be kept', e || "");
    store.offline = true;
    start();
  };
  try {
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    offline('browser storage is unavailable', e);
    return;
  }
  const timer = setTimeout(function() { offline('browser storage did not answer'); }, 5000);
  let reading = false;
  const read = function() {
    if (reading) return;
    reading = true;
    FS.syncfs(true, function(err) {
      if (started) return;
      clearTimeout(timer);
      if (err) {
        offline('reading browser storage failed', err);
        return;
      }
      start();
    });
  };
  // One record the folder cannot hold would fail the whole read, and then nothing would be
  // kept again: such a record goes first, with a warning naming it.
  const why = function(entry) {
    if (!entry || typeof entry !== 'object') return 'not a record';
    if (!(entry.timestamp instanceof Date) || !Number.isFinite(entry.timestamp.getTime())) return 'no valid timestamp';
    if (typeof entry.mode !== 'number') return 'no file mode';
    if (FS.isDir(entry.mode)) return null;
    if (!FS.isFile(entry.mode)) return 'mode ' + entry.mode.toString(8) + ' is neither a file nor a folder';
    if (!ArrayBuffer.isView(entry.contents)) return 'a file without contents';
    return null;
  };
  IDBFS.getDB(path, function(err, db) {
    if (err) return read();  // the read says so
    try {
      const tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      tx.oncomplete = read;
      tx.onerror = tx.onabort = function(e) { e.preventDefault(); read(); };
      tx.objectStore(IDBFS.DB_STORE_NAME).openCursor().onsuccess = function(e) {
        const cursor = e.target.result;
        if (!cursor) return;
        const bad = why(cursor.value);
        if (bad) {
          console.warn('pogosaw: dropping the stored record ' + String(cursor.key) + ' (' + bad + ')');
          cursor.delete();
        }
        cursor.continue();
      };
    } catch (e) {
      read();
    }
  });
});
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void pogosaw_start() {
  g_app = std::make_unique<WebApp>(g_options);
  if (!g_app->Start()) g_app.reset();
}

// The page hook (see page.js): read-only views of the live game, and runScript.
EMSCRIPTEN_KEEPALIVE int pogosaw_frames() { return g_app ? g_app->framesDrawn() : 0; }

EMSCRIPTEN_KEEPALIVE const char* pogosaw_state() {
  static std::string text;
  text = g_app ? g_app->State() : "null";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pogosaw_player() {
  static std::string text;
  text = g_app ? g_app->Player() : "null";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pogosaw_screen() {
  static std::string text;
  text = g_app ? g_app->Screen() : "null";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int pogosaw_level() { return g_app ? g_app->StoredLevel() : 0; }

EMSCRIPTEN_KEEPALIVE const char* pogosaw_stats() {
  static std::string text;
  text = g_app ? g_app->Stats() : "null";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pogosaw_run_script(int level, double seed, int frames, const char* script) {
  static std::string text;
  if (!g_app) {
    text = R"({"error":"runScript: the game is not running"})";
  } else if (!(seed >= 0 && seed <= 9007199254740991.0 && seed == static_cast<double>(static_cast<std::uint64_t>(seed)))) {
    text = R"({"error":"runScript: seed must be a whole number from 0 to 2^53 - 1"})";
  } else {
    text = g_app->RunScript(level, static_cast<std::uint64_t>(seed), frames, script ? script : "");
  }
  return text.c_str();
}

// Replays: a script's text to play (an error message back, or empty), the panel's "Watch"
// and "Save", the skip control, and what the last "Save" wrote.
EMSCRIPTEN_KEEPALIVE const char* pogosaw_replay(const char* script, const char* source) {
  static std::string text;
  text = g_app ? g_app->Replay(script ? script : "", source ? source : "replay") : "The game is not running.";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void pogosaw_watch() {
  if (g_app) g_app->Watch();
}

EMSCRIPTEN_KEEPALIVE void pogosaw_save() {
  if (g_app) g_app->SaveScript();
}

EMSCRIPTEN_KEEPALIVE void pogosaw_replay_control() {
  if (g_app) g_app->ReplayControl();
}

EMSCRIPTEN_KEEPALIVE const char* pogosaw_replay_end() {
  static std::string text;
  text = g_app ? g_app->ReplayEnd() : "null";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* pogosaw_saved() {
  static std::string text;
  text = g_app ? g_app->Saved() : "null";
  return text.c_str();
}
}

int main(int argc, char** argv) {
  ArgParser parser;
  AddCommonOptions(parser, g_options.run);
  parser.AddFlag("--stats", "time the simulation's steps (pogosaw.stats(), and a console line every 10 s)",
                 [] { g_options.stats = true; });
  parser.AddFlag("--log-all", "the whole debug log on the console", [] { g_options.log = true; });
  // The page hands each URL option over as one argument (--level=3): a bad one is left out
  // on its own and the others still count.
  for (int i = 1; i < argc; ++i) {
    char* one[] = {argv[0], argv[i]};
    if (std::string err = parser.Parse(2, one); !err.empty()) {
      std::string_view option = argv[i];
      if (option.starts_with("--")) option.remove_prefix(2);
      emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "pogosaw: ignoring the URL option %.*s (%s)",
                     static_cast<int>(option.size()), option.data(), err.c_str());
    }
  }
  MountDataAndStart(WebApp::kDataDir);
  return 0;
}
