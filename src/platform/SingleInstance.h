#pragma once

#include <QLockFile>
#include <QString>

// Guards against a second running copy of the program for the same user. The
// first copy holds a lock file for its whole run; a later copy finds the lock
// taken and ends without disturbing the first one. A lock left by a crashed copy
// is taken over.
class TSingleInstance {
public:
    // The program's own guard, in the user's runtime folder.
    TSingleInstance();
    // A guard named `key` whose lock file lives in `folder`.
    TSingleInstance(const QString& key, const QString& folder);

    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this is the first copy: it now holds the lock. False when another
    // copy holds the lock (AlreadyRunning()) or when the lock file cannot be
    // created (ErrorString()).
    bool TryStart();

    bool AlreadyRunning() const { return m_alreadyRunning; }
    QString ErrorString() const { return m_errorString; }

private:
    QLockFile m_lock;
    bool m_alreadyRunning = false;
    QString m_errorString;
};
