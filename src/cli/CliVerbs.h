/*
 * Declares the run functions of the verbs: each takes the shared context and the arguments after
 * the verb name and returns the exit code, and the verb table in CliVerbs.cpp points at them.
 */
#pragma once

#include "cli/CliContext.h"

// The verbs of yingxia-cli, one file each.
int RunBackupVerb(TCliContext& context, const QStringList& args);
int RunFingerprintVerb(TCliContext& context, const QStringList& args);
int RunPinyinVerb(TCliContext& context, const QStringList& args);
int RunNewVerb(TCliContext& context, const QStringList& args);
int RunFilmVerb(TCliContext& context, const QStringList& args);
int RunMediaInfoVerb(TCliContext& context, const QStringList& args);
int RunParseVerb(TCliContext& context, const QStringList& args);
int RunSearchVerb(TCliContext& context, const QStringList& args);
int RunPageVerb(TCliContext& context, const QStringList& args);
int RunUpdateVerb(TCliContext& context, const QStringList& args);
int RunDownloadVerb(TCliContext& context, const QStringList& args);
