#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TDatabase;

// The catalogue versions, oldest first: every version an older release wrote,
// ending with the one this program writes (CatalogueSchemaVersion).
const QStringList& CatalogueVersions();

// The version at which an old catalogue's texts are converted to Unicode: the
// first half of the chain ends there, the second half starts there.
inline constexpr const char* UnicodeConversionVersion = "1.7.0.31";

// The schema upgrade chain: brings a catalogue from the version recorded in
// SYSCFG row 1 to the current one, one step per version.
//
// Every step is safe to run again after a failure at any point. Its changes of
// the structure (new tables, columns, indexes) are each committed on their own
// and made only when missing; its data work and the write of its target
// version share one transaction, committed last. A failing step therefore
// leaves the previous version and, at most, structure the next attempt
// recognises and keeps; the next run does the step again from its start.
//
// Before the Unicode conversion the catalogue's texts are GBK bytes: the steps
// read and write them as such (and as UTF-8 afterwards), decided by the
// Unicode mark (SYSCFG row 268). Every value is a bound parameter.
class TSchemaUpgrade {
public:
    enum class Half {
        First,  // "1.0.0.0" to UnicodeConversionVersion
        Second, // UnicodeConversionVersion to the current version
    };

    // Called before each step with its source and target version.
    using TProgress = std::function<void(const QString& from, const QString& to)>;
    // Called in each step's transaction after its work, before its version is
    // written; an exception thrown there fails the step.
    using TStepHook = std::function<void(const QString& from)>;

    // settingsPath: the settings file that receives the settings older
    // catalogues kept in SYSCFG (step to 1.7.0.12); empty skips that copy.
    explicit TSchemaUpgrade(TDatabase& database, QString settingsPath = {});

    void setProgress(TProgress progress) { m_progress = std::move(progress); }
    void setStepHook(TStepHook hook) { m_hook = std::move(hook); }
    // Runs no step whose source is this version or later (builds catalogues of
    // a given older version from older ones). Empty: no limit.
    void setStopAt(const QString& version) { m_stopAt = version; }

    // SYSCFG row 1, trimmed; empty when missing.
    QString version() const;
    // The steps a run of the half would take from the version stored now (or
    // from the version given), as "from → to" texts. A version the half does
    // not list gives none.
    QStringList pendingSteps(Half half, const QString& from = {}) const;
    // Runs those steps; returns how many ran. Errors are thrown as TDbError
    // (the failing step's version is not written).
    int run(Half half);

private:
    QStringList stepsFrom(const QString& version, Half half) const;

    TDatabase& m_database;
    QString m_settingsPath;
    QString m_stopAt;
    TProgress m_progress;
    TStepHook m_hook;
};

// Tables and indexes of this program's own catalogue format that the catalogue
// lacks (an upgraded catalogue gets the speed indexes a new one has); created
// and named in the result. Safe to run at every start.
QStringList AddMissingOwnObjects(TDatabase& database);
