#include "TvdPDFViewer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "TvdExProPDFDocument.h"

namespace vandrel::app {

namespace {

constexpr std::array<double, 12> kZoomSteps = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75,
                                               1.0, 1.25, 1.5,  2.0, 3.0,  4.0};
constexpr int kGap = 8;               // pixels between pages and around them
constexpr double kScreenDpi = 96;     // a zoom of 1.0 shows the page at its printed size
constexpr int kCacheKiB = 96 * 1024;  // rendered pages kept, by their size

}  // namespace

TvdPDFViewer::TvdPDFViewer(QWidget* parent)
    : QAbstractScrollArea(parent), FCache(kCacheKiB), FMenu(new QMenu(this)) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  FZoomInAction = FMenu->addAction(QString(), this, &TvdPDFViewer::ZoomIn);
  FZoomOutAction = FMenu->addAction(QString(), this, &TvdPDFViewer::ZoomOut);
  FMenu->addSeparator();
  FFitAction = FMenu->addAction(QString(), this, [this] { SetZoomType(TvdZoomType::sztFitPage); });
}

TvdPDFViewer::~TvdPDFViewer() = default;

void TvdPDFViewer::SetMenuTexts(const QString& zoomIn, const QString& zoomOut, const QString& fit) {
  FZoomInAction->setText(zoomIn);
  FZoomOutAction->setText(zoomOut);
  FFitAction->setText(fit);
}

void TvdPDFViewer::SetDocument(pdf::TvdExProPDFDocument* Document) {
  FDocument = Document;
  FCache.clear();
  FPageSizes.clear();
  const int64_t count = Document ? Document->GetPageCount() : 0;
  for (int64_t p = 1; p <= count; ++p) {
    auto [w, h] = Document->GetPageSize(p, pdf::TvdMeasurementUnit::muPoints);
    FPageSizes.emplace_back(w, h);
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  SetZoomType(FZoomType);
}

double TvdPDFViewer::FitZoom() const {
  if (FPageSizes.empty()) {
    return 1.0;
  }
  // The largest page of the document fits the viewport whole.
  double w = 1;
  double h = 1;
  for (const QSizeF& s : FPageSizes) {
    w = std::max(w, s.width());
    h = std::max(h, s.height());
  }
  const QSize area = viewport()->size() - QSize(2 * kGap, 2 * kGap);
  const double scale = kScreenDpi / 72;
  return std::max(0.05, std::min(area.width() / (w * scale), area.height() / (h * scale)));
}

void TvdPDFViewer::SetZoomType(TvdZoomType type) {
  FZoomType = type;
  SetZoom(type == TvdZoomType::sztFitPage ? FitZoom() : FZoom);
}

void TvdPDFViewer::ZoomIn() {
  auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), FZoom + 1e-9);
  FZoomType = TvdZoomType::sztCustom;
  SetZoom(next == kZoomSteps.end() ? kZoomSteps.back() : *next);
}

void TvdPDFViewer::ZoomOut() {
  auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), FZoom - 1e-9);
  FZoomType = TvdZoomType::sztCustom;
  SetZoom(below == kZoomSteps.begin() ? kZoomSteps.front() : *(below - 1));
}

void TvdPDFViewer::SetZoom(double zoom) {
  // Keep the middle of the view on the same spot of the document.
  const double anchor =
      FContentHeight > 0
          ? (verticalScrollBar()->value() + viewport()->height() / 2.0) / FContentHeight
          : 0;
  if (zoom != FZoom) {
    FCache.clear();
  }
  FZoom = zoom;
  Relayout();
  verticalScrollBar()->setValue(static_cast<int>(anchor * FContentHeight) -
                                viewport()->height() / 2);
  viewport()->update();
}

void TvdPDFViewer::Relayout() {
  const double scale = FZoom * kScreenDpi / 72;
  FPageTops.clear();
  int y = kGap;
  int width = 0;
  for (const QSizeF& s : FPageSizes) {
    FPageTops.push_back(y);
    y += std::max(1, qRound(s.height() * scale)) + kGap;
    width = std::max(width, qRound(s.width() * scale));
  }
  FContentHeight = y;
  FContentWidth = width + 2 * kGap;
  verticalScrollBar()->setRange(0, std::max(0, FContentHeight - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setRange(0, std::max(0, FContentWidth - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(40);
}

QImage TvdPDFViewer::PageImage(int index, const QSize& size) {
  const quint64 key = static_cast<quint64>(index);
  if (QImage* cached = FCache.object(key)) {  // the cache is emptied on every zoom change
    return *cached;
  }
  QImage image;
  try {
    // In device pixels, so that pages stay sharp on scaled screens.
    const double scale = FZoom * kScreenDpi * devicePixelRatioF();
    pdf::TvdPixelBuffer page = FDocument->GetBitmap(index + 1, scale, scale);
    image = QImage(page.Width, page.Height, QImage::Format_ARGB32_Premultiplied);
    for (int32_t y = 0; y < page.Height; ++y) {
      std::memcpy(image.scanLine(y), page.Row(y), static_cast<size_t>(page.Width) * 4);
    }
    ++FRendered;
  } catch (const std::exception&) {
    image = QImage(size, QImage::Format_ARGB32_Premultiplied);  // a page that cannot be drawn
    image.fill(Qt::white);
  }
  FCache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  return image;
}

void TvdPDFViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), QColor(0xee, 0xf2, 0xf6));
  if (FDocument == nullptr) {
    return;
  }
  const double scale = FZoom * kScreenDpi / 72;
  const int top = verticalScrollBar()->value();
  const int bottom = top + viewport()->height();
  const int left = (FContentWidth < viewport()->width() ? (viewport()->width() - FContentWidth) / 2
                                                        : -horizontalScrollBar()->value()) +
                   kGap;
  // Only the pages that meet the visible band are drawn.
  auto first = std::upper_bound(FPageTops.begin(), FPageTops.end(), top);
  for (auto it = first == FPageTops.begin() ? first : first - 1; it != FPageTops.end(); ++it) {
    const int y = *it;
    if (y >= bottom) {
      break;
    }
    const int index = static_cast<int>(it - FPageTops.begin());
    const QSizeF& s = FPageSizes[static_cast<size_t>(index)];
    const QSize size(std::max(1, qRound(s.width() * scale)),
                     std::max(1, qRound(s.height() * scale)));
    const int x = left + (FContentWidth - 2 * kGap - size.width()) / 2;
    const QRect target(QPoint(x, y - top), size);
    p.fillRect(target.translated(2, 2), QColor(0, 0, 0, 40));
    p.drawImage(target, PageImage(index, size));
  }
}

void TvdPDFViewer::scrollContentsBy(int, int) {
  viewport()->update();
}

void TvdPDFViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (FZoomType == TvdZoomType::sztFitPage) {
    SetZoom(FitZoom());
  } else {
    Relayout();
  }
}

void TvdPDFViewer::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) != 0) {
    if (event->angleDelta().y() > 0) {
      ZoomIn();
    } else if (event->angleDelta().y() < 0) {
      ZoomOut();
    }
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void TvdPDFViewer::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      if (ctrl) {
        ZoomIn();
        return;
      }
      break;
    case Qt::Key_Minus:
      if (ctrl) {
        ZoomOut();
        return;
      }
      break;
    case Qt::Key_0:
      if (ctrl) {
        SetZoomType(TvdZoomType::sztFitPage);
        return;
      }
      break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      return;
    case Qt::Key_PageUp:
      verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
      return;
    case Qt::Key_Home:
      verticalScrollBar()->setValue(0);
      return;
    case Qt::Key_End:
      verticalScrollBar()->setValue(verticalScrollBar()->maximum());
      return;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TvdPDFViewer::contextMenuEvent(QContextMenuEvent* event) {
  FMenu->popup(event->globalPos());
}

}  // namespace vandrel::app
