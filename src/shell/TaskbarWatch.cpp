/*
 * Gives systems other than Windows a watch that drops its callback.
 */
#include "shell/TaskbarWatch.h"

#include <QtGlobal>

namespace veskar {

#ifndef Q_OS_WIN
void watchTaskbar(QObject*, std::function<void()>)
{ }
#endif

}  // namespace veskar
