#include "platform_probe.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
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

// The keys of the platform plugins Qt would find, lower case, read from the plugins' metadata
// without loading them.
std::set<QString> InstalledPlatforms() {
    QStringList dirs;
    for (const QString& d :
         Env("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        dirs << d;
    }
    for (const QString& d : Env("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        dirs << d + QStringLiteral("/platforms");
    }
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    std::set<QString> keys;
    for (const QString& dir : dirs) {
        for (const QString& file : QDir(dir).entryList(QDir::Files)) {
            QPluginLoader loader(dir + QLatin1Char('/') + file);
            const QJsonArray names = loader.metaData()
                                         .value(QStringLiteral("MetaData"))
                                         .toObject()
                                         .value(QStringLiteral("Keys"))
                                         .toArray();
            for (const auto& name : names) keys.insert(name.toString().toLower());
        }
    }
    return keys;
}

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
    const std::set<QString> installed = InstalledPlatforms();
    QStringList tried;
    for (const QString& entry : names) {
        const QString name =
            entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower();  // "name:options"
        if (!installed.count(name)) {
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
