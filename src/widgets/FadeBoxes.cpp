#include "widgets/FadeBoxes.h"

#include "widgets/FadeScaleEnterTransition.h"
#include "widgets/ValueAnimation.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace veskar {
namespace {

FadeScaleEffect* effectOf(QWidget* w, Qt::Alignment anchor)
{
    if (auto* e = qobject_cast<FadeScaleEffect*>(w->graphicsEffect()))
        return e;
    auto* e = new FadeScaleEffect(anchor);
    w->setGraphicsEffect(e);
    return e;
}

void clearEffect(QWidget* w)
{
    if (w)
        w->setGraphicsEffect(nullptr);
}

}  // namespace

FadeBox::FadeBox(QWidget* child, const QString& key, QWidget* parent)
    : QWidget(parent), m_child(child), m_key(key), m_animation(new ValueAnimation(300, Easing::linear, this))
{
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
    }
    connect(m_animation, &ValueAnimation::valueChanged, this, &FadeBox::onProgress);
    connect(m_animation, &ValueAnimation::finished, this, [this] {
        if (m_old)
            m_old->deleteLater();
        clearEffect(m_child);
    });
}

void FadeBox::setChild(QWidget* child, const QString& key)
{
    if (key == m_key && child && m_child && child->metaObject() == m_child->metaObject()) {
        delete m_child;
        m_child = child;
        m_child->setParent(this);
        place(m_child);
        m_child->show();
        return;
    }
    if (m_old)
        delete m_old;
    m_old = m_child;
    m_child = child;
    m_key = key;
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
        m_child->show();
    }
    m_animation->setProgress(0);
    m_animation->forward();
    updateGeometry();
}

void FadeBox::onProgress()
{
    const double p = m_animation->progress();
    if (m_old)
        effectOf(m_old, Qt::AlignLeft | Qt::AlignVCenter)->setFrame(FadeScaleEnterTransition::fadeThroughOld(p));
    if (m_child)
        effectOf(m_child, Qt::AlignLeft | Qt::AlignVCenter)->setFrame(FadeScaleEnterTransition::fadeThroughNew(p));
}

void FadeBox::place(QWidget* w)
{
    // At the start edge, centred vertically.
    const QSize hint = w->sizeHint().boundedTo(size());
    w->setGeometry(0, (height() - hint.height()) / 2, std::min(width(), std::max(hint.width(), width())), hint.height());
}

QSize FadeBox::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

void FadeBox::resizeEvent(QResizeEvent*)
{
    for (QWidget* w : {m_old.data(), m_child.data()})
        if (w)
            place(w);
}

FadeScaleBox::FadeScaleBox(QWidget* child, const QString& key, QWidget* parent)
    : QWidget(parent), m_child(child), m_key(key), m_animation(new ValueAnimation(300, Easing::linear, this))
{
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
    }
    connect(m_animation, &ValueAnimation::valueChanged, this, &FadeScaleBox::onProgress);
    connect(m_animation, &ValueAnimation::finished, this, [this] {
        if (m_old)
            m_old->deleteLater();
        clearEffect(m_child);
    });
}

void FadeScaleBox::setChild(QWidget* child, const QString& key)
{
    if (key == m_key && child && m_child && child->metaObject() == m_child->metaObject()) {
        delete m_child;
        m_child = child;
        m_child->setParent(this);
        place(m_child);
        m_child->show();
        return;
    }
    if (m_old)
        delete m_old;
    m_old = m_child;
    m_child = child;
    m_key = key;
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
        m_child->show();
    }
    m_animation->setProgress(0);
    m_animation->forward();
    updateGeometry();
}

void FadeScaleBox::onProgress()
{
    const double p = m_animation->progress();
    if (m_old)
        effectOf(m_old, Qt::AlignRight | Qt::AlignBottom)->setFrame(FadeScaleEnterTransition::fadeScaleOld(p));
    if (m_child)
        effectOf(m_child, Qt::AlignRight | Qt::AlignBottom)->setFrame(FadeScaleEnterTransition::fadeScaleNew(p));
}

void FadeScaleBox::place(QWidget* w)
{
    const QSize hint = w->sizeHint();
    w->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
}

QSize FadeScaleBox::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

void FadeScaleBox::resizeEvent(QResizeEvent*)
{
    for (QWidget* w : {m_old.data(), m_child.data()})
        if (w)
            place(w);
}

EntrancePlayer::EntrancePlayer(QWidget* target)
    : QObject(target), m_effect(new FadeScaleEffect(Qt::AlignCenter, target)),
      m_animation(new ValueAnimation(300, Easing::easeInOut, this))
{
    m_effect->setFrame(FadeScaleEnterTransition::enter(0));
    target->setGraphicsEffect(m_effect);
    target->installEventFilter(this);
    connect(m_animation, &ValueAnimation::valueChanged, this,
            [this](double v) { m_effect->setFrame(FadeScaleEnterTransition::enter(v)); });
}

bool EntrancePlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_played) {
        m_played = true;
        m_animation->forward();
    }
    return QObject::eventFilter(watched, event);
}

FadeScaleEnterBox::FadeScaleEnterBox(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_player(new EntrancePlayer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
}

}  // namespace veskar
