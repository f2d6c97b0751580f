// Turns a user manual written in Markdown into a PDF with Qt's own PDF writer:
//   make_help_pdf <manual.md> <manual.pdf>
// The build runs it on the offscreen platform for every interface language.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_help_pdf <manual.md> <manual.pdf>\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_help_pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString text = QString::fromUtf8(source.readAll());

  QTextDocument manual;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10.5);
  manual.setDefaultFont(font);
  manual.setMarkdown(text);
  // The first heading names the document in the reader's title bar.
  const QString title = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('#')).trimmed();

  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Vandrel"));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
  // Without a page size of its own the document is laid out on the writer's pages,
  // with the page number at the foot of each.
  manual.print(&writer);
  return 0;
}
