#include "pages/support/ChatDrawing.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#if QT_CONFIG(opengl)
// Qt's own setter of the context every later context shares with while
// Qt::AA_ShareOpenGLContexts is set; QtGui exports it (its declaration is in Qt's private
// headers). QGuiApplication calls it at start when the attribute was set before it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
#endif

namespace veskar {

Q_LOGGING_CATEGORY(lcChatDrawing, "veskar.pages.support.drawing")

namespace {

#if QT_CONFIG(opengl)
QOpenGLContext* sharedContext = nullptr;
QtMessageHandler previousHandler = nullptr;

void deleteSharedContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete sharedContext;
    sharedContext = nullptr;
}

// Qt notes that the attribute is set after the application object; here that is on purpose (no
// context of the application existed before this one), so that one notice is not passed on.
void dropLateAttributeNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts"))) {
        return;
    }
    previousHandler(type, context, message);
}
#endif

}  // namespace

void prepareChatDrawing()
{
#if QT_CONFIG(opengl)
    // Set up already: by this function, or by Qt at start when the attribute came first.
    if (QOpenGLContext::globalShareContext()) {
        return;
    }
    // Until now every window drew in software, so no context exists that this one would have to
    // be shared with: created here it serves the engine as well as one created at start.
    sharedContext = new QOpenGLContext;
    sharedContext->setFormat(QSurfaceFormat::defaultFormat());
    if (!sharedContext->create()) {
        // The engine then draws in software (the offscreen platform has no OpenGL).
        qCInfo(lcChatDrawing) << "no OpenGL context for the chat; its web engine draws in software";
    }
    qt_gl_set_global_share_context(sharedContext);
    qAddPostRoutine(deleteSharedContext);
    previousHandler = qInstallMessageHandler(dropLateAttributeNotice);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previousHandler);
#endif
}

}  // namespace veskar
