#pragma once

#include "cli/CliContext.h"

// The verbs of yingxia-cli, one file each.
int RunFingerprintVerb(TCliContext& context, const QStringList& args);
int RunPinyinVerb(TCliContext& context, const QStringList& args);
