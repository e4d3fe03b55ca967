/*
 * Runs one SQL statement through the Firebird OO API. prepare parses the named parameters,
 * prepares the statement and describes its input and output messages. bind stores values by
 * upper-case name, and open or exec writes every bound value into the input buffer and runs the
 * statement. next fetches rows into the output buffer, from which value, bytes and isNull decode
 * columns. Calls must come in order: prepare, bind, then open or exec, and value needs a current
 * row; release frees everything and runs again on each prepare and in the destructor.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/Decimal.h"
#include "db/FbClient.h"
#include "db/SqlParameters.h"
#include "db/Transaction.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;

namespace {

// Text in character set 1 is treated as binary: padded with zero bytes on write and returned as
// QByteArray.
constexpr unsigned CharSetOctets = 1;
// Blob reads and writes move at most 32 KiB per segment call.
constexpr unsigned BlobSegment = 32 * 1024;

// The engine marks a nullable column by setting the lowest type bit. Clearing it lets the switches
// compare against the plain SQL_ type codes.
unsigned BaseType(unsigned type) {
    return type & ~1u;
}

// Records each column's name (the alias when it has one, else the field name), type, scale,
// sub-type, character set and its data and null-indicator offsets. The read and write code uses
// these directly on the message buffers.
std::vector<TQuery::TField> DescribeFields(IMessageMetadata* meta) {
    TFbStatus status;
    const unsigned count = meta->getCount(&status);
    std::vector<TQuery::TField> fields(count);
    for (unsigned i = 0; i < count; ++i) {
        TQuery::TField& f = fields[i];
        const char* alias = meta->getAlias(&status, i);
        f.name = QString::fromUtf8(alias && *alias ? alias : meta->getField(&status, i));
        f.type = BaseType(meta->getType(&status, i));
        f.scale = meta->getScale(&status, i);
        f.subType = meta->getSubType(&status, i);
        f.charSet = meta->getCharSet(&status, i);
        f.offset = meta->getOffset(&status, i);
        f.nullOffset = meta->getNullOffset(&status, i);
        f.length = meta->getLength(&status, i);
    }
    return fields;
}

TDbError UsageError(const QString& text) {
    return TDbError(TDbError::Kind::Usage, text);
}

// A bound value the column cannot take. The value itself is left out of the
// message: it may be anything the user typed or a page delivered.
TDbError RangeError(const QString& name) {
    return TDbError(TDbError::Kind::Overflow, QStringLiteral("参数 :%1 的值超出范围").arg(name));
}

TDbError ConversionError(const QString& name, const QString& what) {
    return TDbError(TDbError::Kind::Conversion, QStringLiteral("参数 :%1 的值%2").arg(name, what));
}

// Engine calls of one statement: an error names the statement's first line.
template <typename Fn> auto StatementCall(const QString& sql, Fn&& fn) -> decltype(fn()) {
    try {
        return FbCall(QString(), std::forward<Fn>(fn));
    } catch (TDbError& e) {
        e.setStatement(sql);
        throw;
    }
}

// An exponent of 0 or less gives 1.
qint64 PowerOfTen(int exponent) {
    qint64 result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}

// A parameter value as a count of 10^scale units (scale <= 0), exactly when
// the value is text or a decimal, rounded when it is a binary floating point.
qint64 ScaledInteger(const QVariant& value, int scale, const QString& name) {
    // For a column with scale -2, the double 12.5 becomes round(1250.0) = 1250 units and the int 3
    // becomes 300.
    const int decimals = -scale;
    if (value.metaType() == QMetaType::fromType<TDecimal>()) {
        if (auto units = value.value<TDecimal>().unitsAtScale(decimals))
            return *units;
        throw RangeError(name);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char: {
        const qint64 v = value.toLongLong();
        const qint64 factor = PowerOfTen(decimals);
        // Comparing against max divided by the factor checks the product before it is formed, so v
        // * factor cannot overflow.
        if (std::llabs(v) > std::numeric_limits<qint64>::max() / factor)
            throw RangeError(name);
        return v * factor;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double scaled = std::round(value.toDouble() * std::pow(10.0, decimals));
        // 9.2e18 lies just below the qint64 limit, so the cast below stays within range.
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
            throw RangeError(name);
        return static_cast<qint64>(scaled);
    }
    default:
        break;
    }
    // Any other type, text included, is read as an exact decimal, so "0.1" at scale -2 gives 10
    // units with no binary rounding.
    const auto decimal = TDecimal::fromString(value.toString());
    if (!decimal)
        throw ConversionError(name, QStringLiteral("不是数字"));
    if (auto units = decimal->unitsAtScale(decimals))
        return *units;
    throw RangeError(name);
}

// Accepts a QDateTime, a QDate (taken at the start of the day) or ISO text. Anything else gives an
// invalid QDateTime, which the date and timestamp writers report as a conversion error.
QDateTime ToDateTime(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
}

ISC_DATE EncodeDate(const QDate& date) {
    return TFbClient::util()->encodeDate(static_cast<unsigned>(date.year()),
                                         static_cast<unsigned>(date.month()),
                                         static_cast<unsigned>(date.day()));
}

// The engine counts time in ten-thousandths of a second, hence milliseconds times 10; DecodeTime
// divides back.
ISC_TIME EncodeTime(const QTime& time) {
    return TFbClient::util()->encodeTime(
        static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
        static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec()) * 10);
}

QDate DecodeDate(ISC_DATE date) {
    unsigned y = 0, m = 0, d = 0;
    TFbClient::util()->decodeDate(date, &y, &m, &d);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

QTime DecodeTime(ISC_TIME time) {
    unsigned h = 0, m = 0, s = 0, fractions = 0;
    TFbClient::util()->decodeTime(time, &h, &m, &s, &fractions);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                 static_cast<int>(fractions / 10));
}

// memcpy reads at any message offset without depending on its alignment.
template <typename T> T ReadAt(const std::vector<unsigned char>& buffer, unsigned offset) {
    T value;
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

template <typename T> void WriteAt(std::vector<unsigned char>& buffer, unsigned offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

// Scale 0 gives a plain qint64; otherwise a TDecimal with -scale decimals, so 1250 units at scale
// -2 come back as 12.50.
QVariant ScaledValue(qint64 units, int scale) {
    if (scale == 0)
        return QVariant::fromValue(units);
    return QVariant::fromValue(TDecimal(units, -scale));
}

} // namespace

TQuery::TQuery(TTransaction& transaction)
    : m_transaction(transaction) {}

TQuery::~TQuery() {
    release();
}

// A failing close still releases the cursor and clears the pointer, and the error is swallowed
// here. The metadata and statement are then released and the parsed column state dropped, ready
// for the next prepare.
void TQuery::release() {
    if (m_cursor) {
        try {
            close();
        } catch (...) {
            if (m_cursor)
                m_cursor->release();
            m_cursor = nullptr;
        }
    }
    if (m_inputMeta)
        m_inputMeta->release();
    if (m_outputMeta)
        m_outputMeta->release();
    if (m_statement)
        m_statement->release();
    m_inputMeta = m_outputMeta = nullptr;
    m_statement = nullptr;
    m_inputs.clear();
    m_outputs.clear();
    m_outputIndex.clear();
    m_hasRow = false;
}

// Bindings from an earlier statement are dropped. The parsed SQL goes to the engine, and the
// parameter names are kept in parameter order.
void TQuery::prepare(const QString& sql) {
    release();
    m_bindings.clear();
    m_sql = sql;
    const TSqlWithParameters parsed = ParseNamedParameters(sql);
    m_paramNames = parsed.names;
    StatementCall(m_sql, [&] {
        TFbStatus status;
        IAttachment* attachment = m_transaction.database().attachment();
        m_statement =
            attachment->prepare(&status, m_transaction.handle(), 0, parsed.sql.toUtf8().constData(),
                                SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = m_statement->getType(&status);
        m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_inputMeta = m_statement->getInputMetadata(&status);
        m_outputMeta = m_statement->getOutputMetadata(&status);
        m_inputs = DescribeFields(m_inputMeta);
        m_outputs = DescribeFields(m_outputMeta);
        m_inputBuffer.assign(m_inputMeta->getMessageLength(&status), 0);
        m_outputBuffer.assign(m_outputMeta->getMessageLength(&status), 0);
    });
    // Each name must match one input of the engine's message, because fillInputMessage pairs the
    // i-th name with the i-th input.
    if (static_cast<qsizetype>(m_inputs.size()) != m_paramNames.size())
        throw UsageError(QStringLiteral("参数个数不符：%1").arg(sql));
    // Output names are indexed upper-cased, so lookups ignore case; with duplicate names the later
    // column wins.
    for (int i = 0; i < fieldCount(); ++i)
        m_outputIndex.insert(m_outputs[i].name.toUpper(), i);
}

QString TQuery::plan() const {
    requirePrepared();
    QString text;
    StatementCall(m_sql, [&] {
        TFbStatus status;
        const char* plan = m_statement->getPlan(&status, false);
        text = plan ? QString::fromUtf8(plan).trimmed() : QString();
    });
    return text;
}

// The leading colon is optional and case is ignored. Binding a name the statement lacks throws,
// and binding a name again replaces its value.
TQuery& TQuery::bind(const QString& name, const QVariant& value) {
    requirePrepared();
    const QString key = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    if (!m_paramNames.contains(key))
        throw UsageError(QStringLiteral("语句没有参数 :%1：%2").arg(name, m_sql));
    m_bindings.insert(key, value);
    return *this;
}

void TQuery::requirePrepared() const {
    if (!m_statement)
        throw UsageError(QStringLiteral("语句尚未准备"));
}

// Zeroes the buffer and then requires a binding for every parameter. A value that fails to convert
// gets the SQL attached to its error.
void TQuery::fillInputMessage() {
    std::fill(m_inputBuffer.begin(), m_inputBuffer.end(), 0);
    for (qsizetype i = 0; i < m_paramNames.size(); ++i) {
        const QString& name = m_paramNames[i];
        const auto found = m_bindings.constFind(name);
        if (found == m_bindings.constEnd())
            throw UsageError(QStringLiteral("参数 :%1 没有赋值：%2").arg(name, m_sql));
        try {
            writeParameter(m_inputs[static_cast<size_t>(i)], *found, name);
        } catch (TDbError& e) {
            e.setStatement(m_sql);
            throw;
        }
    }
}

void TQuery::writeParameter(const TField& f, const QVariant& value, const QString& name) {
    // An invalid or null QVariant sets the null indicator to -1 and writes no data.
    const bool isNull = !value.isValid() || value.isNull();
    WriteAt<short>(m_inputBuffer, f.nullOffset, isNull ? -1 : 0);
    if (isNull)
        return;
    switch (f.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        // A QByteArray goes in as raw bytes, anything else as UTF-8 text.
        writeText(f,
                  value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                          : value.toString().toUtf8(),
                  name);
        return;
    case SQL_SHORT: {
        const qint64 v = ScaledInteger(value, f.scale, name);
        if (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
            throw RangeError(name);
        WriteAt<short>(m_inputBuffer, f.offset, static_cast<short>(v));
        return;
    }
    case SQL_LONG: {
        const qint64 v = ScaledInteger(value, f.scale, name);
        if (v < std::numeric_limits<ISC_LONG>::min() || v > std::numeric_limits<ISC_LONG>::max())
            throw RangeError(name);
        WriteAt<ISC_LONG>(m_inputBuffer, f.offset, static_cast<ISC_LONG>(v));
        return;
    }
    case SQL_INT64:
        WriteAt<ISC_INT64>(m_inputBuffer, f.offset, ScaledInteger(value, f.scale, name));
        return;
    case SQL_FLOAT:
        WriteAt<float>(m_inputBuffer, f.offset, value.toFloat());
        return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        WriteAt<double>(m_inputBuffer, f.offset, value.toDouble());
        return;
    case SQL_BOOLEAN:
        WriteAt<FB_BOOLEAN>(m_inputBuffer, f.offset, value.toBool() ? FB_TRUE : FB_FALSE);
        return;
    case SQL_TYPE_DATE: {
        const QDate date = ToDateTime(value).date();
        if (!date.isValid())
            throw ConversionError(name, QStringLiteral("不是日期"));
        WriteAt<ISC_DATE>(m_inputBuffer, f.offset, EncodeDate(date));
        return;
    }
    case SQL_TYPE_TIME: {
        const QTime time =
            value.typeId() == QMetaType::QTime ? value.toTime() : ToDateTime(value).time();
        WriteAt<ISC_TIME>(m_inputBuffer, f.offset, EncodeTime(time));
        return;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = ToDateTime(value);
        if (!dt.isValid())
            throw ConversionError(name, QStringLiteral("不是时间"));
        ISC_TIMESTAMP ts{EncodeDate(dt.date()), EncodeTime(dt.time())};
        WriteAt<ISC_TIMESTAMP>(m_inputBuffer, f.offset, ts);
        return;
    }
    // The blob is created and filled first; only its ID goes into the message.
    case SQL_BLOB:
        writeBlob(f, value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                             : value.toString().toUtf8());
        return;
    case SQL_NULL:
        return;
    default:
        throw UsageError(QStringLiteral("参数 :%1 的类型不受支持（%2）").arg(name).arg(f.type));
    }
}

// The limit is in bytes, so a Chinese character in UTF-8 takes three. A text that is too long
// throws instead of being cut.
void TQuery::writeText(const TField& f, const QByteArray& bytes, const QString& name) {
    if (static_cast<unsigned>(bytes.size()) > f.length)
        throw TDbError(TDbError::Kind::Truncation,
                       QStringLiteral("参数 :%1 的文字太长：最多 %2 字节，实际 %3 字节")
                           .arg(name)
                           .arg(f.length)
                           .arg(bytes.size()));
    unsigned char* target = m_inputBuffer.data() + f.offset;
    // VARCHAR gets a 2-byte length prefix. CHAR is padded to its full length with blanks, or with
    // zero bytes for the binary character set.
    if (f.type == SQL_VARYING) {
        const auto length = static_cast<ISC_USHORT>(bytes.size());
        std::memcpy(target, &length, sizeof length);
        std::memcpy(target + sizeof length, bytes.constData(), length);
    } else {
        std::memset(target, f.charSet == CharSetOctets ? 0 : ' ', f.length);
        std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

void TQuery::writeBlob(const TField& f, const QByteArray& bytes) {
    FbCall(QStringLiteral("写入大字段"), [&] {
        TFbStatus status;
        ISC_QUAD id{};
        IBlob* blob = m_transaction.database().attachment()->createBlob(
            &status, m_transaction.handle(), &id, 0, nullptr);
        try {
            for (qsizetype pos = 0; pos < bytes.size(); pos += BlobSegment) {
                const auto chunk =
                    static_cast<unsigned>(std::min<qsizetype>(BlobSegment, bytes.size() - pos));
                blob->putSegment(&status, chunk, bytes.constData() + pos);
            }
            blob->close(&status); // frees the interface on success
        } catch (...) {
            blob->release();
            throw;
        }
        WriteAt<ISC_QUAD>(m_inputBuffer, f.offset, id);
    });
}

// Refuses a statement that is not a SELECT and closes a cursor still open from an earlier run.
// m_hasRow stays false until next fetches a row.
void TQuery::open() {
    requirePrepared();
    if (m_cursor)
        close();
    if (!m_isSelect)
        throw UsageError(QStringLiteral("不是查询语句：%1").arg(m_sql));
    fillInputMessage();
    StatementCall(m_sql, [&] {
        TFbStatus status;
        m_cursor = m_statement->openCursor(&status, m_transaction.handle(), m_inputMeta,
                                           m_inputBuffer.data(), m_outputMeta, 0);
    });
    m_hasRow = false;
}

// Without a cursor it returns false, so calling next after the end does nothing. Reaching the end
// closes the cursor.
bool TQuery::next() {
    if (!m_cursor)
        return false;
    const int result = StatementCall(m_sql, [&] {
        TFbStatus status;
        return m_cursor->fetchNext(&status, m_outputBuffer.data());
    });
    m_hasRow = result == IStatus::RESULT_OK;
    if (!m_hasRow)
        close();
    return m_hasRow;
}

// m_cursor is cleared before the engine call, so a failing close leaves no dangling pointer; on
// failure the interface is released instead.
void TQuery::close() {
    if (!m_cursor)
        return;
    IResultSet* cursor = m_cursor;
    m_cursor = nullptr;
    try {
        FbCall(QString(), [&] {
            TFbStatus status;
            cursor->close(&status); // frees the interface on success
        });
    } catch (...) {
        cursor->release();
        throw;
    }
}

// For a statement that is not a SELECT, returns the number of affected records. If it has output
// (an EXECUTE PROCEDURE or a RETURNING clause), the output buffer is filled and counts as the
// current row, so value can read it.
quint64 TQuery::exec() {
    requirePrepared();
    if (m_cursor)
        close();
    fillInputMessage();
    if (m_isSelect) {
        // A SELECT run for its effect only: read it to the end.
        open();
        while (next()) {
        }
        return 0;
    }
    return StatementCall(m_sql, [&] {
        TFbStatus status;
        const bool hasOutput = !m_outputs.empty();
        m_statement->execute(&status, m_transaction.handle(), m_inputMeta, m_inputBuffer.data(),
                             hasOutput ? m_outputMeta : nullptr,
                             hasOutput ? m_outputBuffer.data() : nullptr);
        m_hasRow = hasOutput;
        return m_statement->getAffectedRecords(&status);
    });
}

// Prepares, binds every entry of params, then opens. An entry naming no parameter throws at bind,
// and a parameter left out throws when the message is filled.
void TQuery::open(const QString& sql, const QVariantHash& params) {
    prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        bind(it.key(), it.value());
    open();
}

quint64 TQuery::exec(const QString& sql, const QVariantHash& params) {
    prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        bind(it.key(), it.value());
    return exec();
}

QString TQuery::fieldName(int index) const {
    return outputField(index).name;
}

// -1 when the result has no column of that name.
int TQuery::fieldIndex(const QString& name) const {
    return m_outputIndex.value(name.toUpper(), -1);
}

const TQuery::TField& TQuery::outputField(int index) const {
    if (index < 0 || index >= fieldCount())
        throw UsageError(QStringLiteral("没有第 %1 列：%2").arg(index).arg(m_sql));
    return m_outputs[static_cast<size_t>(index)];
}

int TQuery::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw UsageError(QStringLiteral("查询结果没有列 %1：%2").arg(name, m_sql));
    return index;
}

// Without a current row every column reads as NULL.
bool TQuery::isNull(const QString& name) const {
    const TField& f = outputField(requireField(name));
    return !m_hasRow || ReadAt<short>(m_outputBuffer, f.nullOffset) != 0;
}

QVariant TQuery::value(const QString& name) const {
    return value(requireField(name));
}

// Unlike isNull, this throws without a current row. SHORT and LONG with scale 0 come back as int
// and INT64 with scale 0 as qint64; scaled integers come back as TDecimal.
QVariant TQuery::value(int index) const {
    const TField& f = outputField(index);
    if (!m_hasRow)
        throw UsageError(QStringLiteral("没有当前行：%1").arg(m_sql));
    if (ReadAt<short>(m_outputBuffer, f.nullOffset) != 0)
        return QVariant();
    switch (f.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        const QByteArray raw = rawText(f);
        // Binary text stays a QByteArray; any other character set is decoded as UTF-8.
        if (f.charSet == CharSetOctets)
            return raw;
        return QString::fromUtf8(raw);
    }
    case SQL_SHORT:
        return f.scale == 0 ? QVariant(int(ReadAt<short>(m_outputBuffer, f.offset)))
                            : ScaledValue(ReadAt<short>(m_outputBuffer, f.offset), f.scale);
    case SQL_LONG:
        return f.scale == 0 ? QVariant(int(ReadAt<ISC_LONG>(m_outputBuffer, f.offset)))
                            : ScaledValue(ReadAt<ISC_LONG>(m_outputBuffer, f.offset), f.scale);
    case SQL_INT64:
        return ScaledValue(ReadAt<ISC_INT64>(m_outputBuffer, f.offset), f.scale);
    case SQL_FLOAT:
        return double(ReadAt<float>(m_outputBuffer, f.offset));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ReadAt<double>(m_outputBuffer, f.offset);
    case SQL_BOOLEAN:
        return ReadAt<FB_BOOLEAN>(m_outputBuffer, f.offset) != FB_FALSE;
    case SQL_TYPE_DATE:
        return DecodeDate(ReadAt<ISC_DATE>(m_outputBuffer, f.offset));
    case SQL_TYPE_TIME:
        return DecodeTime(ReadAt<ISC_TIME>(m_outputBuffer, f.offset));
    case SQL_TIMESTAMP: {
        const auto ts = ReadAt<ISC_TIMESTAMP>(m_outputBuffer, f.offset);
        return QDateTime(DecodeDate(ts.timestamp_date), DecodeTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        const QByteArray data = readBlob(f);
        // Text blobs in a character set other than the binary one decode as UTF-8; all other blobs
        // stay bytes.
        if (f.subType == isc_blob_text && f.charSet != CharSetOctets)
            return QString::fromUtf8(data);
        return data;
    }
    default:
        throw UsageError(QStringLiteral("列 %1 的类型不受支持（%2）").arg(f.name).arg(f.type));
    }
}

// Raw bytes of a blob or text column, without decoding. NULL or no row gives an empty array, and
// other types give their value's text as UTF-8.
QByteArray TQuery::bytes(const QString& name) const {
    const TField& f = outputField(requireField(name));
    if (!m_hasRow || ReadAt<short>(m_outputBuffer, f.nullOffset) != 0)
        return QByteArray();
    if (f.type == SQL_BLOB)
        return readBlob(f);
    if (f.type == SQL_TEXT || f.type == SQL_VARYING)
        return rawText(f);
    return value(requireField(name)).toString().toUtf8();
}

QByteArray TQuery::rawText(const TField& f) const {
    const auto* start = reinterpret_cast<const char*>(m_outputBuffer.data() + f.offset);
    if (f.type == SQL_VARYING) {
        const auto length = ReadAt<ISC_USHORT>(m_outputBuffer, f.offset);
        return QByteArray(start + sizeof(ISC_USHORT), length);
    }
    // CHAR columns come back padded with blanks; the padding is not part of the value.
    qsizetype length = f.length;
    // Binary CHAR keeps its full length, trailing zero bytes included.
    if (f.charSet != CharSetOctets)
        while (length > 0 && start[length - 1] == ' ')
            --length;
    return QByteArray(start, length);
}

namespace {

// The blob's total length as the engine reports it (0 when it does not).
quint64 BlobLength(TFbStatus& status, IBlob* blob) {
    // The answer holds the item code, a 2-byte length, then an integer of that many bytes. Both
    // are read with isc_portable_integer, which takes the engine's little-endian order.
    const unsigned char items[] = {isc_info_blob_total_length};
    unsigned char answer[32] = {};
    blob->getInfo(&status, sizeof items, items, sizeof answer, answer);
    if (answer[0] != isc_info_blob_total_length)
        return 0;
    const short size = short(isc_portable_integer(answer + 1, 2));
    return quint64(isc_portable_integer(answer + 3, size));
}

} // namespace

// Preallocates from the reported length, then reads segments until the engine reports neither a
// full nor a partial one. Whenever less than one segment is left, the buffer grows by a segment,
// and the final resize drops the unused tail. A reported length of 0 still reads everything, only
// with more resizing.
QByteArray TQuery::readBlob(const TField& f) const {
    ISC_QUAD id = ReadAt<ISC_QUAD>(m_outputBuffer, f.offset);
    return FbCall(QStringLiteral("读取大字段"), [&] {
        TFbStatus status;
        IBlob* blob = m_transaction.database().attachment()->openBlob(
            &status, m_transaction.handle(), &id, 0, nullptr);
        QByteArray data;
        try {
            // Read straight into a buffer of the blob's whole length (large
            // blobs cost a copy and its page faults for every extra pass).
            data.resize(qsizetype(BlobLength(status, blob)));
            qsizetype filled = 0;
            for (;;) {
                if (data.size() - filled < qsizetype(BlobSegment))
                    data.resize(filled + qsizetype(BlobSegment));
                unsigned length = 0;
                const int result =
                    blob->getSegment(&status, BlobSegment, data.data() + filled, &length);
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                    break;
                filled += length;
            }
            data.resize(filled);
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
        return data;
    });
}

// Reads from the current position to the end, so it belongs after open. Each row adds its first
// column, and the cursor ends closed.
QVariantList TQuery::firstColumn() {
    QVariantList values;
    while (next())
        values << value(0);
    return values;
}
