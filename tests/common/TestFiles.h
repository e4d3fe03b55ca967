#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Files and pictures the tests make and read on the fly.

// A JPEG of one colour at the given size; different sizes or colours give
// different bytes (and so different stored poster names).
QByteArray TestJpeg(int width, int height, QColor colour = Qt::red);

// Writes the bytes to the file, making its folder first; false when it cannot.
bool WriteTestFile(const QString& path, const QByteArray& bytes);

// The file's bytes; empty when it cannot be read.
QByteArray ReadTestFile(const QString& path);
