// The modal-window guard of the shared test support, seen from outside: a child test program
// opens windows no step of it expects, and its output must name each one's caption and text
// and fail that function, without hanging; claimed and withdrawn windows pass.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestModalGuard : public QObject
{
    Q_OBJECT

private:
    QString m_output;
    int m_exitCode = -1;

    // The lines the child's run printed for one of its functions.
    QString linesOf(const QString &function) const
    {
        QStringList lines;
        const QStringList all = m_output.split(u'\n');
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!all[i].contains(u"ModalGuardChild::"_s + function + u"()"_s))
                continue;
            lines << all[i];
            // A failure's message goes on in the lines up to its "Loc:".
            for (qsizetype j = i + 1; j < all.size() && !all[j].contains(u"ModalGuardChild::"_s); ++j)
                lines << all[j];
        }
        return lines.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        // Its report goes into a file: under Wine a Qt Test program prints nothing into a pipe.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString report = dir.filePath(u"child.txt"_s);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(QUIZ_MODAL_GUARD_CHILD), {u"-o"_s, report + u",txt"_s});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Far beyond what the child needs: a child hung on a box fails here instead of at ctest's time-out.
        const bool finished = child.waitForFinished(120000);
        if (!finished)
            child.kill();
        QVERIFY2(finished, "the child test program hung on a modal window");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        m_exitCode = child.exitCode();
        QFile file(report);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(report));
        // What Qt wrote outside its report too (a crash's words, say), and without Windows' CRs.
        m_output = QString::fromUtf8(file.readAll() + child.readAll()).remove(u'\r');
        qInfo().noquote() << m_output;
    }

    void everyUnexpectedWindowFailsItsFunction()
    {
        // Five functions fail; qExec gives their number.
        QCOMPARE(m_exitCode, 5);
        QVERIFY(m_output.contains(u"Totals: 4 passed, 5 failed"_s));
    }

    void failureNamesCaptionAndText_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("named");
        QTest::newRow("message box") << u"unexpectedMessageBox"_s << u"Нежданный ящик: Этого окна никто не ждал"_s;
        QTest::newRow("input box") << u"unexpectedInputBox"_s << u": Ответ, которого не ждали:"_s;
        QTest::newRow("box over a claimed dialog")
            << u"unexpectedBoxOverAClaimedDialog"_s << u"Ящик поверх: Поверх ожидаемого окна"_s;
        QTest::newRow("claim nothing came for") << u"claimNoWindowCameFor"_s << u"ModalGuardChild.cpp:"_s;
    }

    void failureNamesCaptionAndText()
    {
        QFETCH(QString, function);
        QFETCH(QString, named);
        const QString lines = linesOf(function);
        QVERIFY2(lines.contains(u"FAIL!  : ModalGuardChild::"_s + function + u"()"_s), qPrintable(lines));
        QVERIFY2(lines.contains(named), qPrintable(lines));
        if (function != u"claimNoWindowCameFor")
            QVERIFY2(
                lines.contains(u"a modal window came up that no step of the test expected: "_s), qPrintable(lines));
        else
            QVERIFY2(lines.contains(u"no modal window came for the claim made at "_s), qPrintable(lines));
        // Closed, the box let the function go on: its own checks ran and passed.
        QVERIFY2(!lines.contains(u"Compared values are not the same"_s), qPrintable(lines));
    }

    void fileDialogFailureNamesItsFolder()
    {
        const QString lines = linesOf(u"unexpectedFileDialog"_s);
        QVERIFY2(lines.contains(u"FAIL!  : ModalGuardChild::unexpectedFileDialog()"_s), qPrintable(lines));
        static const QRegularExpression folder(u"folder shown: (\\S+)"_s);
        const QRegularExpressionMatch shown = folder.match(lines);
        QVERIFY2(shown.hasMatch(), qPrintable(lines));
        QVERIFY2(lines.contains(u"expected: "_s) && lines.contains(u": "_s + shown.captured(1)), qPrintable(lines));
    }

    void claimedAndWithdrawnPass_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("claimed box") << u"claimedBox_passes"_s;
        QTest::newRow("withdrawn claim") << u"withdrawnClaim_passes"_s;
    }

    void claimedAndWithdrawnPass()
    {
        QFETCH(QString, function);
        QVERIFY2(
            m_output.contains(u"PASS   : ModalGuardChild::"_s + function + u"()"_s), qPrintable(linesOf(function)));
    }
};

QTEST_GUILESS_MAIN(TestModalGuard)
#include "tst_modalguard.moc"
