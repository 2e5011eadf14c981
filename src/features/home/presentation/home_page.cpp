/*
 * Ties the screen's state object to the widget's life and has it lay the body out again on each
 * resize.
 */
#include "features/home/presentation/home_page.h"

#include "features/home/presentation/home_page_state.h"

namespace home {

HomePage::HomePage(const ScreenContext &context, HomePageParams params, QWidget *parent)
    : QWidget(parent), m_context(context), m_params(std::move(params))
{
    setObjectName(QStringLiteral("home-page"));
    m_state = std::make_unique<HomePageState>(*this);
    m_state->initState();
}

HomePage::~HomePage()
{
    // dispose() runs first, while state() still returns the object.
    m_state->dispose();
    m_state.reset();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_state->layoutBody();
}

}  // namespace home
