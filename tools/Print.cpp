#include "Print.h"

#include "Question.h"

#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace quiztool {
namespace {

constexpr qreal MarginMm = 18;
// The two programs name Arial; on this system Liberation Sans stands in for it with the same metrics.
const QString FontFamily = QStringLiteral("Arial");

QFont font(qreal points, bool bold = false)
{
    QFont f(FontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// One printed line: a line of one of the block's paragraphs, set in from the left, with the
// space to leave above it (not at the top of a page) and maybe an answer box before it.
struct Line
{
    const QTextLayout *layout = nullptr;
    int index = 0;
    qreal indent = 0;
    qreal spaceAbove = 0;
    bool box = false;

    qreal height() const { return layout->lineAt(index).height(); }
};

// What is kept on one page where it fits: the title, a question with its answers, the
// heading of the answers or one line of them.
class Block
{
public:
    Block(QPaintDevice *device, qreal width) : m_device(device), m_width(width) {}

    void paragraph(const QString &text, const QFont &f, qreal indent, qreal spaceAbove, bool box = false,
        Qt::Alignment alignment = Qt::AlignLeft)
    {
        // A text layout breaks lines only at the line separator.
        QString lines = text;
        lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
        auto layout = std::make_unique<QTextLayout>(lines, f, m_device);
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(m_width - indent);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i)
            m_lines.push_back(Line{layout.get(), i, indent, i == 0 ? spaceAbove : 0, box && i == 0});
        m_layouts.push_back(std::move(layout));
    }

    const std::vector<Line> &lines() const { return m_lines; }
    qreal height() const
    {
        qreal h = 0;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            h += (i == 0 ? 0 : m_lines[i].spaceAbove) + m_lines[i].height();
        return h;
    }

private:
    QPaintDevice *m_device;
    qreal m_width;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<Line> m_lines;
};

struct Placed
{
    int page = 0;
    qreal y = 0; // top of the line
};

class Printer
{
public:
    Printer(const quiz::TestContents &test, bool key, QPdfWriter &writer)
        : m_test(test)
        , m_key(key)
        , m_writer(writer)
        , m_width(writer.width())
    {
        const QFontMetricsF footer(font(9), &writer);
        m_footerHeight = footer.height() * 2;
        m_pageHeight = writer.height() - m_footerHeight;
        m_em = QFontMetricsF(font(12), &writer).height();
    }

    // The blocks in print order: the title, the questions, then with a key its heading and a line per question.
    qsizetype blockCount() const { return 1 + m_test.Questions.size() + (m_key ? 1 + m_test.Questions.size() : 0); }

    Block block(qsizetype i) const
    {
        Block b(&m_writer, m_width);
        const qsizetype questions = m_test.Questions.size();
        if (i == 0) {
            const QString title = m_test.TestName.text();
            b.paragraph(title.isEmpty() ? QStringLiteral(" ") : title, font(16, true), 0, 0, false, Qt::AlignHCenter);
        } else if (i <= questions) {
            const Question q = questionOf(m_test.Questions[i - 1]);
            b.paragraph(QStringLiteral("%1. %2").arg(i).arg(q.text), font(12, true), 0, m_em);
            for (qsizetype a = 0; a < q.answers.size(); ++a)
                b.paragraph(QStringLiteral("%1) %2").arg(answerLetter(int(a)), q.answers[a].text), font(12),
                    boxIndent(), a == 0 ? m_em * 0.4 : m_em * 0.2, true);
        } else if (i == questions + 1) {
            b.paragraph(QStringLiteral("Ответы"), font(14, true), 0, 0, false, Qt::AlignHCenter);
        } else {
            const qsizetype n = i - questions - 1;
            b.paragraph(QStringLiteral("%1. %2").arg(n).arg(keyOf(questionOf(m_test.Questions[n - 1]))), font(12), 0,
                n == 1 ? m_em : m_em * 0.2);
        }
        return b;
    }

    // Lays every block out, then paints them: the page count is known before the first footer.
    std::optional<PrintedPages> print()
    {
        PrintedPages pages;
        pages.fontFamily = QFontInfo(font(12)).family();
        std::vector<std::vector<Placed>> placed;
        placed.reserve(std::size_t(blockCount()));
        int page = 0;
        qreal y = 0;
        for (qsizetype i = 0; i < blockCount(); ++i) {
            if (m_key && i == m_test.Questions.size() + 1) {
                page += y > 0 ? 1 : 0;
                y = 0;
                pages.keyPage = page;
            }
            const Block b = block(i);
            // A block that does not fit below goes to a new page, if it fits on one at all.
            if (y > 0 && y + b.lines().front().spaceAbove + b.height() > m_pageHeight && b.height() <= m_pageHeight) {
                ++page;
                y = 0;
            }
            std::vector<Placed> lines;
            for (const Line &line : b.lines()) {
                if (y > 0)
                    y += line.spaceAbove;
                if (y > 0 && y + line.height() > m_pageHeight) {
                    ++page;
                    y = 0;
                }
                lines.push_back(Placed{page, y});
                y += line.height();
            }
            if (i >= 1 && i <= m_test.Questions.size()) {
                pages.questionPage.append(lines.front().page);
                pages.questionSplit.append(lines.back().page != lines.front().page);
            }
            placed.push_back(std::move(lines));
        }
        pages.pageCount = page + 1;

        QPainter painter;
        if (!painter.begin(&m_writer))
            return std::nullopt;
        int current = 0;
        for (qsizetype i = 0; i < blockCount(); ++i) {
            const Block b = block(i);
            for (std::size_t l = 0; l < b.lines().size(); ++l) {
                const Line &line = b.lines()[l];
                const Placed &at = placed[std::size_t(i)][l];
                while (current < at.page) {
                    footer(painter, current, pages.pageCount);
                    m_writer.newPage();
                    ++current;
                }
                const QTextLine textLine = line.layout->lineAt(line.index);
                if (line.box)
                    box(painter, at.y + textLine.ascent());
                textLine.draw(&painter, QPointF(line.indent, at.y - textLine.y()));
            }
        }
        for (; current < pages.pageCount; ++current) {
            footer(painter, current, pages.pageCount);
            if (current + 1 < pages.pageCount)
                m_writer.newPage();
        }
        if (!painter.end())
            return std::nullopt;
        return pages;
    }

private:
    qreal boxIndent() const { return m_em * 1.6; }

    // The empty square the pupil ticks, standing on the baseline of the answer's first line.
    void box(QPainter &painter, qreal baseline) const
    {
        const qreal side = m_em * 0.62;
        painter.save();
        QPen pen(Qt::black);
        pen.setWidthF(m_em * 0.06);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(m_em * 0.3, baseline - side, side, side));
        painter.restore();
    }

    void footer(QPainter &painter, int page, int count) const
    {
        painter.save();
        painter.setFont(font(9));
        painter.setPen(Qt::black);
        const QRectF band(0, m_pageHeight, m_width, m_footerHeight);
        painter.drawText(
            band, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Страница %1 из %2").arg(page + 1).arg(count));
        painter.restore();
    }

    static QString keyOf(const Question &q)
    {
        if (q.answers.isEmpty())
            return QStringLiteral("без вариантов ответа");
        QStringList letters;
        for (qsizetype a = 0; a < q.answers.size(); ++a) {
            if (q.answers[a].right)
                letters << answerLetter(int(a));
        }
        return letters.isEmpty() ? QStringLiteral("нет верного ответа") : letters.join(QStringLiteral(", "));
    }

    const quiz::TestContents &m_test;
    bool m_key;
    QPdfWriter &m_writer;
    qreal m_width;
    qreal m_pageHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_em = 0;
};

} // namespace

std::optional<PrintedPages> printTest(const quiz::TestContents &test, bool key, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
    writer.setResolution(600);
    writer.setTitle(test.TestName.text());
    writer.setCreator(QStringLiteral("quiztool"));
    return Printer(test, key, writer).print();
}

} // namespace quiztool
