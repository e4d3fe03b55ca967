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

    // The first copy says that its window is gone and it is finishing its exit
    // work (the catalogue backup); the mark goes with this object. A later copy
    // that finds the lock taken can then wait instead of refusing to start.
    void AnnounceClosing();
    // True when the copy holding the lock has announced that it is closing.
    bool OwnerIsClosing();

    ~TSingleInstance();

private:
    QString closingMarkPath() const;

    QLockFile m_lock;
    QString m_lockPath;
    bool m_announcedClosing = false;
    bool m_alreadyRunning = false;
    QString m_errorString;
};
