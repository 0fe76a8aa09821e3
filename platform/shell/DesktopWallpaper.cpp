/*
 * Sets the wallpaper by running the desktop's own command-line tools, picked by the switch in
 * SetDesktopWallpaper. The GNOME-like desktops and MATE go through GSettingsSchema and Xfce
 * through XfconfChannel, which both read a value back after writing it. KDE is sent a script over
 * D-Bus; the pcmanfm programs and Sway take one command, judged by its exit code. Failures end in
 * std::runtime_error, and settings written before the failure are not rolled back.
 */
#include "platform/shell/DesktopWallpaper.h"

#include <QFile>
#include <QUrl>

#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/shell/ProgramRun.h"

namespace {

std::string FileUri(const std::string& path) {
  return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))).toEncoded().toStdString();
}

// Turns an unsuccessful run into an exception, so callers can use the output without checking.
// SetKde calls RunProgram directly instead, because there a failure leads on to the next tool.
ProgramResult Run(const std::string& program, const std::vector<std::string>& args) {
  ProgramResult r = RunProgram(program, args);
  if (!r.Succeeded()) throw std::runtime_error(r.Describe(program));
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// gsettings exits 0 even when it fell back to a memory backend that forgets the value, so
// each value is read back.
class GSettingsSchema {
 public:
  explicit GSettingsSchema(std::string schema) : schema_(std::move(schema)) {
    // Listing the keys first makes an absent schema fail here, before a setting has been changed.
    keys_ = Lines(Run("gsettings", {"list-keys", schema_}).output);
  }
  bool HasKey(const std::string& key) const {
    for (const auto& k : keys_) {
      if (k == key) return true;
    }
    return false;
  }
  void Set(const std::string& key, const std::string& value) const {
    // gsettings parses this argument as GVariant text, hence the quoting.
    Run("gsettings", {"set", schema_, key, GVariantString(value)});
    std::string stored;
    std::string printed = Run("gsettings", {"get", schema_, key}).output;
    // Compared after decoding, as the printed form may be quoted differently from what was sent:
    // it's goes out as 'it\'s' and can come back as "it's".
    if (!ParseGVariantString(printed, stored) || stored != value) {
      throw std::runtime_error("gsettings: " + schema_ + " " + key + " did not keep the new value");
    }
  }

 private:
  std::string schema_;
  std::vector<std::string> keys_;
};

// Also serves Cinnamon, whose schema uses the same key names.
void SetGnome(const std::string& schema, const std::string& path) {
  GSettingsSchema settings(schema);
  std::string uri = FileUri(path);
  settings.Set("picture-uri", uri);
  // Not every version of the schema has this key, and setting an absent one would throw before the
  // picture options are reached.
  if (settings.HasKey("picture-uri-dark")) settings.Set("picture-uri-dark", uri);
  settings.Set("picture-options", "centered");
}

void SetMate(const std::string& path) {
  GSettingsSchema settings("org.mate.background");
  // This key takes a plain path, where SetGnome's keys take a URI.
  settings.Set("picture-filename", path);
  settings.Set("picture-options", "centered");
}

// One xfconf channel through xfconf-query. A property that exists is set in the type it has, so
// the desktop reads it as it wrote it; only a missing one is created, in the type given. Each
// value is read back.
class XfconfChannel {
 public:
  explicit XfconfChannel(std::string channel) : channel_(std::move(channel)) {
    for (auto& prop : Lines(Run("xfconf-query", {"-c", channel_, "-l"}).output)) properties_.insert(std::move(prop));
  }
  const std::set<std::string>& Properties() const { return properties_; }
  void Set(const std::string& prop, const std::string& type, const std::string& value) {
    std::vector<std::string> args{"-c", channel_, "-p", prop};
    // A missing property needs -n and a type: "-p P -n -t int -s 1". An existing one gets just "-p
    // P -s 1" and so keeps its type.
    if (!properties_.count(prop)) args.insert(args.end(), {"-n", "-t", type});
    args.insert(args.end(), {"-s", value});
    Run("xfconf-query", args);
    // Recorded so that a later Set of the same property no longer asks for it to be created.
    properties_.insert(prop);
    std::string stored = Run("xfconf-query", {"-c", channel_, "-p", prop}).output;
    // Removes just the line break the tool adds. Lines() would also strip trailing blanks, and a
    // path ending in one would then seem not to have been kept.
    if (!stored.empty() && stored.back() == '\n') stored.pop_back();
    if (stored != value) throw std::runtime_error("xfconf-query: " + prop + " did not keep the new value");
  }

 private:
  std::string channel_;
  std::set<std::string> properties_;
};

// The desktop keeps a backdrop for each monitor and workspace
// (/backdrop/screen0/monitor<name>/workspace<n>/last-image), older versions one for each monitor
// (/backdrop/screen0/monitor<n>/image-path); beside the picture is its image-style, 1 centred.
void SetXfce(const std::string& path) {
  XfconfChannel channel("xfce4-desktop");
  std::vector<std::string> pictures;
  for (const auto& prop : channel.Properties()) {
    // Start of the last path component; with no slash, npos + 1 wraps to 0 and the whole name is
    // compared.
    const size_t leaf = prop.rfind('/') + 1;
    if (prop.rfind("/backdrop/", 0) == 0 && (prop.compare(leaf, std::string::npos, "last-image") == 0 ||
                                              prop.compare(leaf, std::string::npos, "image-path") == 0)) {
      pictures.push_back(prop);
    }
  }
  if (pictures.empty()) throw std::runtime_error("xfconf-query: the desktop has no backdrop to set");
  // A set, because last-image and image-path may stand under the same parent, whose style then
  // needs setting once.
  std::set<std::string> backdrops;
  for (const auto& prop : pictures) {
    channel.Set(prop, "string", path);
    backdrops.insert(prop.substr(0, prop.rfind('/')));
  }
  // The style may be missing beside an existing picture; "int" is the type it is then created
  // with.
  for (const auto& backdrop : backdrops) channel.Set(backdrop + "/image-style", "int", "1");
}

// The text between two quote characters, with the quote and the backslash escaped.
std::string Quoted(const std::string& s, char quote) {
  std::string out(1, quote);
  for (char c : s) {
    if (c == quote || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + quote;
}

void SetKde(const std::string& path) {
  // FillMode 6 is "pad": the picture at its own size in the middle.
  const std::string script =
      "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i]; "
      "d.wallpaperPlugin = \"org.kde.image\"; "
      "d.currentConfigGroup = Array(\"Wallpaper\", \"org.kde.image\", \"General\"); "
      "d.writeConfig(\"Image\", " + Quoted(FileUri(path), '"') + "); d.writeConfig(\"FillMode\", 6); }";
  // Collects why each installed qdbus failed, so that the final exception reports these along with
  // the dbus-send failure.
  std::string reasons;
  for (const char* qdbus : {"qdbus6", "qdbus", "qdbus-qt5"}) {
    // A name that is not installed is skipped without a reason; the first tool that succeeds ends
    // the search.
    if (!ProgramAvailable(qdbus)) continue;
    ProgramResult r = RunProgram(qdbus, {"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script});
    if (r.Succeeded()) return;
    reasons += r.Describe(qdbus) + "; ";
  }
  // The fallback when no qdbus did the job. dbus-send needs the argument's type spelled out, hence
  // "string:".
  ProgramResult r = RunProgram("dbus-send", {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                                             "org.kde.PlasmaShell.evaluateScript", "string:" + script});
  if (r.Succeeded()) return;
  throw std::runtime_error(reasons + r.Describe("dbus-send"));
}

void SetPcmanfm(const std::string& program, const std::string& path) {
  Run(program, {"--set-wallpaper=" + path, "--wallpaper-mode=center"});
}

// The "*" addresses all outputs; it reaches swaymsg unexpanded because no shell is involved.
void SetSway(const std::string& path) { Run("swaymsg", {"output", "*", "bg", path, "center"}); }

}  // namespace

std::string GVariantString(const std::string& value) { return Quoted(value, '\''); }

bool ParseGVariantString(const std::string& text, std::string& value) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || (text[start] != '\'' && text[start] != '"')) return false;
  const char quote = text[start];
  // Cleared only once an opening quote is found: text that does not start as a string leaves the
  // caller's value alone, while a later failure leaves the part read so far.
  value.clear();
  for (size_t i = start + 1; i < text.size(); ++i) {
    char c = text[i];
    // Only blanks may follow the closing quote, so 'a' 'b' is refused.
    if (c == quote) return text.find_first_not_of(" \t\r\n", i + 1) == std::string::npos;
    // Taking the next character together with the backslash keeps an escaped quote from ending the
    // string: 'it\'s' gives it's.
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      if (c == 'n') c = '\n';
      else if (c == 't') c = '\t';
    }
    value.push_back(c);
  }
  // The text ran out before a closing quote.
  return false;
}

void SetDesktopWallpaper(Desktop desktop, const std::string& bitmapPath) {
  switch (desktop) {
    case Desktop::Gnome: return SetGnome("org.gnome.desktop.background", bitmapPath);
    case Desktop::Cinnamon: return SetGnome("org.cinnamon.desktop.background", bitmapPath);
    case Desktop::Mate: return SetMate(bitmapPath);
    case Desktop::Xfce: return SetXfce(bitmapPath);
    case Desktop::Kde: return SetKde(bitmapPath);
    case Desktop::Lxde: return SetPcmanfm("pcmanfm", bitmapPath);
    case Desktop::Lxqt: return SetPcmanfm("pcmanfm-qt", bitmapPath);
    case Desktop::Sway: return SetSway(bitmapPath);
  }
  // Reached only by a value that is none of the enumerators, since each case returns.
  throw std::runtime_error("unknown desktop");
}
