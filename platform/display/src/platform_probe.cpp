#include "platform_probe.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <cstdlib>
#include <set>

namespace display {

namespace {

QString Env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The directories Qt looks in for its platform plugins, in its order.
QStringList PluginDirs() {
    QStringList dirs;
    for (const QString& d :
         Env("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        dirs << d;
    }
    for (const QString& d : Env("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        dirs << d + QStringLiteral("/platforms");
    }
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return dirs;
}

// The keys a plugin file names in its metadata, lower case, read without loading it.
std::set<QString> KeysOf(const QString& file) {
    std::set<QString> keys;
    const QJsonArray names = QPluginLoader(file)
                                 .metaData()
                                 .value(QStringLiteral("MetaData"))
                                 .toObject()
                                 .value(QStringLiteral("Keys"))
                                 .toArray();
    for (const auto& name : names) keys.insert(name.toString().toLower());
    return keys;
}

// Whether a platform plugin of that key is installed. Reading every plugin's metadata took
// a few milliseconds of each start, so the file Qt's own plugins are called by (libqxcb.so for
// "xcb") is asked first, and the others only when it is not there.
class InstalledPlatforms {
public:
    bool Has(const QString& key) {
        for (const QString& dir : dirs_) {
            const QString file = dir + QStringLiteral("/libq") + key + QStringLiteral(".so");
            if (QFileInfo::exists(file) && KeysOf(file).count(key)) return true;
        }
        if (!scanned_) {
            for (const QString& dir : dirs_) {
                for (const QString& file : QDir(dir).entryList(QDir::Files)) {
                    keys_.merge(KeysOf(dir + QLatin1Char('/') + file));
                }
            }
            scanned_ = true;
        }
        return keys_.count(key) != 0;
    }

private:
    const QStringList dirs_ = PluginDirs();
    std::set<QString> keys_;
    bool scanned_ = false;
};

bool XServerAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace

bool PlatformAvailable(std::string& why) {
    // The names Qt tries, in its order: QT_QPA_PLATFORM's list, or the session's own.
    QStringList names = Env("QT_QPA_PLATFORM").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        if (!Env("WAYLAND_DISPLAY").isEmpty() ||
            Env("XDG_SESSION_TYPE") == QStringLiteral("wayland")) {
            names << QStringLiteral("wayland");
        }
        names << QStringLiteral("xcb");
    }
    InstalledPlatforms installed;
    QStringList tried;
    for (const QString& entry : names) {
        const QString name =
            entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower();  // "name:options"
        if (!installed.Has(name)) {
            tried << name + QStringLiteral(" (not installed)");
            continue;
        }
        if (name == QStringLiteral("xcb")) {
            if (XServerAnswers()) return true;
            tried << QStringLiteral("xcb (no X server at DISPLAY=\"%1\")").arg(Env("DISPLAY"));
            continue;
        }
        if (name.startsWith(QStringLiteral("wayland")) && Env("WAYLAND_DISPLAY").isEmpty()) {
            tried << name + QStringLiteral(" (WAYLAND_DISPLAY is not set)");
            continue;
        }
        return true;
    }
    why = "no display can be opened: tried " + tried.join(QStringLiteral(", ")).toStdString();
    return false;
}

}  // namespace display
