#include "widgets/FontWarmUp.h"

#include <QFont>
#include <QFontDatabase>
#include <QTextLayout>
#include <QThread>

namespace veskar {

FontWarmUp::FontWarmUp(const QStringList& families)
    : m_thread(QThread::create([families] {
          // The whole list: reading the platform's font configuration and every installed family
          // is most of the cost of the first text.
          QFontDatabase::families();
          // One line in the interface font resolves its fallback families, which the database
          // keeps for every thread. The font engines themselves are per thread and load again on
          // the window's thread, from files the system now has in memory.
          QFont font;
          font.setFamilies(families);
          QTextLayout layout(QStringLiteral("Veskar"), font);
          layout.beginLayout();
          layout.createLine();
          layout.endLayout();
      }))
{
    m_thread->setObjectName(QStringLiteral("font warm-up"));
    m_thread->start();
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    m_thread->wait();
}

}  // namespace veskar
