#include "Print.h"

#include "Question.h"

#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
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

// A shuffle of 0..n-1 that gives the same on every system: Fisher and Yates over the 64-bit
// Mersenne Twister, whose output the C++ standard fixes. Qt has no shuffle, and std::shuffle's
// use of the generator differs between standard libraries: a --seed would print other
// variants from a program built with another compiler.
QList<int> shuffled(int n, std::mt19937_64 &random)
{
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int i = n - 1; i > 0; --i)
        std::swap(order[i], order[int(random() % quint64(i + 1))]);
    return order;
}

// What is printed, block by block: a part (a variant or a variant's answers) begins a page.
struct Plan
{
    enum Kind { Title, Pupil, Question, KeyTitle, KeyLine } kind;
    int variant = 0;
    int place = 0; // the question's place in the variant
};

// Pages are laid out here, line by line, rather than by QTextDocument's printing, which
// breaks a page anywhere: it cannot keep a question with its answers on one page.
class Printer
{
public:
    Printer(const quiz::TestContents &test, const PrintOptions &options, QPdfWriter &writer)
        : m_test(test)
        , m_options(options)
        , m_writer(writer)
        , m_width(writer.width())
    {
        const QFontMetricsF footer(font(9), &writer);
        m_footerHeight = footer.height() * 2;
        m_pageHeight = writer.height() - m_footerHeight;
        m_em = QFontMetricsF(font(12), &writer).height();
        if (options.variants > 0) {
            m_orders = variantOrders(test, options.variants, options.seed);
        } else {
            VariantOrder plain;
            for (int q = 0; q < test.Questions.size(); ++q) {
                plain.questions.append(q);
                QList<int> answers(test.Questions[q].answersInUse());
                std::iota(answers.begin(), answers.end(), 0);
                plain.answers.append(answers);
            }
            m_orders = {plain};
        }
        const int questions = int(test.Questions.size());
        for (int v = 0; v < m_orders.size(); ++v) {
            m_plans.push_back({Plan::Title, v, 0});
            m_plans.push_back({Plan::Pupil, v, 0});
            for (int q = 0; q < questions; ++q)
                m_plans.push_back({Plan::Question, v, q});
        }
        if (options.key) {
            for (int v = 0; v < m_orders.size(); ++v) {
                m_plans.push_back({Plan::KeyTitle, v, 0});
                for (int q = 0; q < questions; ++q)
                    m_plans.push_back({Plan::KeyLine, v, q});
            }
        }
    }

    bool variants() const { return m_options.variants > 0; }

    // The question at a place of a variant, its answers in the variant's order.
    Question questionAt(int variant, int place) const
    {
        const VariantOrder &order = m_orders[variant];
        const Question q = questionOf(m_test.Questions[order.questions[place]]);
        Question shown{q.text, {}, 0, {}};
        for (int a : order.answers[place]) {
            if (a < q.answers.size())
                shown.answers.append(q.answers[a]);
        }
        return shown;
    }

    Block block(const Plan &plan) const
    {
        Block b(&m_writer, m_width);
        switch (plan.kind) {
        case Plan::Title: {
            const QStringList heading = headingOf(plan.variant);
            b.paragraph(heading.first().isEmpty() ? QStringLiteral(" ") : heading.first(), font(16, true), 0, 0, false,
                Qt::AlignHCenter);
            if (variants())
                b.paragraph(heading.at(1), font(14, true), 0, m_em * 0.3, false, Qt::AlignHCenter);
            break;
        }
        case Plan::Pupil:
            for (const QString &label : pupilLabels())
                b.paragraph(toBeFilled(label), font(12), 0, label == pupilLabels().first() ? m_em : m_em * 0.5);
            break;
        case Plan::Question: {
            const Question q = questionAt(plan.variant, plan.place);
            b.paragraph(QStringLiteral("%1. %2").arg(plan.place + 1).arg(q.text), font(12, true), 0, m_em);
            for (qsizetype a = 0; a < q.answers.size(); ++a)
                b.paragraph(QStringLiteral("%1) %2").arg(answerLetter(int(a)), q.answers[a].text), font(12),
                    boxIndent(), a == 0 ? m_em * 0.4 : m_em * 0.2, true);
            break;
        }
        case Plan::KeyTitle:
            b.paragraph(
                variants() ? QStringLiteral("Ответы, вариант %1").arg(plan.variant + 1) : QStringLiteral("Ответы"),
                font(14, true), 0, 0, false, Qt::AlignHCenter);
            if (variants())
                b.paragraph(QStringLiteral("Те же варианты напечатает снова: --variants %1 --seed %2")
                                .arg(m_options.variants)
                                .arg(m_options.seed),
                    font(10), 0, m_em * 0.3, false, Qt::AlignHCenter);
            break;
        case Plan::KeyLine:
            b.paragraph(keyLine(plan.variant, plan.place), font(12), 0, plan.place == 0 ? m_em : m_em * 0.2);
            break;
        }
        return b;
    }

    // Lays every block out, then paints them: the page count of each part is known before its
    // first footer.
    std::optional<PrintedPages> print()
    {
        PrintedPages pages;
        pages.fontFamily = QFontInfo(font(12)).family();
        pages.orders = m_orders;
        for (int v = 0; v < m_orders.size(); ++v) {
            QStringList key;
            for (int q = 0; q < m_test.Questions.size(); ++q)
                key << keyLine(v, q);
            pages.keys << key;
            pages.headings << headingOf(v) + pupilLabels();
        }
        std::vector<std::vector<Placed>> placed;
        placed.reserve(m_plans.size());
        // The first page of each part, and the part of each page.
        std::vector<int> partStart;
        int page = 0;
        qreal y = 0;
        for (const Plan &plan : m_plans) {
            if (plan.kind == Plan::Title || plan.kind == Plan::KeyTitle) {
                page += y > 0 || !partStart.empty() ? 1 : 0;
                y = 0;
                partStart.push_back(page);
                (plan.kind == Plan::Title ? pages.variantPage : pages.variantKeyPage).append(page);
                if (plan.kind == Plan::KeyTitle && pages.keyPage < 0)
                    pages.keyPage = page;
            }
            const Block b = block(plan);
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
            if (plan.kind == Plan::Question) {
                pages.questionPage.append(lines.front().page);
                pages.questionSplit.append(lines.back().page != lines.front().page);
            }
            placed.push_back(std::move(lines));
        }
        pages.pageCount = page + 1;
        partStart.push_back(pages.pageCount);

        QPainter painter;
        if (!painter.begin(&m_writer))
            return std::nullopt;
        int current = 0;
        const auto finishPage = [&] {
            const auto part = std::upper_bound(partStart.begin(), partStart.end(), current) - partStart.begin() - 1;
            footer(painter, int(part), current - partStart[std::size_t(part)],
                partStart[std::size_t(part) + 1] - partStart[std::size_t(part)]);
        };
        for (std::size_t i = 0; i < m_plans.size(); ++i) {
            const Block b = block(m_plans[i]);
            for (std::size_t l = 0; l < b.lines().size(); ++l) {
                const Line &line = b.lines()[l];
                const Placed &at = placed[i][l];
                while (current < at.page) {
                    finishPage();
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
            finishPage();
            if (current + 1 < pages.pageCount)
                m_writer.newPage();
        }
        if (!painter.end())
            return std::nullopt;
        return pages;
    }

    static const QStringList &pupilLabels()
    {
        static const QStringList labels{
            QStringLiteral("Фамилия, имя"), QStringLiteral("Класс"), QStringLiteral("Дата")};
        return labels;
    }

    // The title and, with variants, «Вариант k».
    QStringList headingOf(int variant) const
    {
        QStringList heading{m_test.TestName.text()};
        if (variants())
            heading << QStringLiteral("Вариант %1").arg(variant + 1);
        return heading;
    }

private:
    qreal boxIndent() const { return m_em * 1.6; }

    // "Класс ________" to the right margin.
    QString toBeFilled(const QString &label) const
    {
        const QFontMetricsF metrics(font(12), &m_writer);
        const qreal room = m_width - metrics.horizontalAdvance(label + QLatin1Char(' '));
        const int count = std::max(8, int(room / metrics.horizontalAdvance(QLatin1Char('_'))) - 1);
        return label + QLatin1Char(' ') + QString(count, QLatin1Char('_'));
    }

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

    // Parts are the variants (or the test) and then their answers, each numbered from its first page.
    void footer(QPainter &painter, int part, int page, int count) const
    {
        const int parts = int(m_orders.size());
        QString text = QStringLiteral("Страница %1 из %2").arg(page + 1).arg(count);
        if (part >= parts)
            text = (variants() ? QStringLiteral("Ответы, вариант %1 · ").arg(part - parts + 1)
                               : QStringLiteral("Ответы · ")) +
                   text.toLower();
        else if (variants())
            text = QStringLiteral("Вариант %1 · ").arg(part + 1) + text.toLower();
        painter.save();
        painter.setFont(font(9));
        painter.setPen(Qt::black);
        const QRectF band(0, m_pageHeight, m_width, m_footerHeight);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom, text);
        painter.restore();
    }

    QString keyLine(int variant, int place) const
    {
        const Question q = questionAt(variant, place);
        QString key;
        if (q.answers.isEmpty()) {
            key = QStringLiteral("без вариантов ответа");
        } else {
            QStringList letters;
            for (qsizetype a = 0; a < q.answers.size(); ++a) {
                if (q.answers[a].right)
                    letters << answerLetter(int(a));
            }
            key = letters.isEmpty() ? QStringLiteral("нет верного ответа") : letters.join(QStringLiteral(", "));
        }
        return QStringLiteral("%1. %2").arg(place + 1).arg(key);
    }

    const quiz::TestContents &m_test;
    PrintOptions m_options;
    QPdfWriter &m_writer;
    qreal m_width;
    qreal m_pageHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_em = 0;
    QList<VariantOrder> m_orders;
    std::vector<Plan> m_plans;
};

} // namespace

QList<VariantOrder> variantOrders(const quiz::TestContents &test, int variants, quint64 seed)
{
    QList<VariantOrder> orders;
    for (int v = 0; v < variants; ++v) {
        // Each variant from the seed and its number alone, so that one variant does not
        // depend on how many come before it.
        std::seed_seq sequence{quint32(seed), quint32(seed >> 32), quint32(v)};
        std::mt19937_64 random(sequence);
        VariantOrder order;
        order.questions = shuffled(int(test.Questions.size()), random);
        for (int q : std::as_const(order.questions))
            order.answers.append(shuffled(test.Questions[q].answersInUse(), random));
        orders.append(order);
    }
    return orders;
}

std::optional<PrintedPages> printTest(const quiz::TestContents &test, const PrintOptions &options, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
    writer.setResolution(600);
    writer.setTitle(test.TestName.text());
    writer.setCreator(QStringLiteral("quiztool"));
    return Printer(test, options, writer).print();
}

} // namespace quiztool
