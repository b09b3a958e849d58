/*
 * Opens a 1024 by 768 window and runs everything on one thread in one loop. Each pass drains the
 * waiting events into App's callbacks, then updates, draws and displays one frame. App's setup
 * comes before the first event and its exit after the loop ends.
 */
#include "App.h"

int main() {
    sf::RenderWindow window(sf::VideoMode(1024, 768), "sfml_sketch");
    App app;
    app.setup();
    // SFML's move event does not say whether a button is held, so this flag, kept by the press and
    // release events, chooses between mouseDragged and mouseMoved.
    bool pressed = false;
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            switch (event.type) {
            case sf::Event::Closed:
                window.close();
                break;
            case sf::Event::KeyPressed:
                if (event.key.code == sf::Keyboard::Escape) {
                    // The loop condition is tested only at the top, so the key still reaches
                    // keyPressed and the pass finishes its update and draw.
                    window.close();
                }
                app.keyPressed(event.key.code);
                break;
            case sf::Event::KeyReleased:
                app.keyReleased(event.key.code);
                break;
            case sf::Event::MouseMoved:
                pressed ? app.mouseDragged(event.mouseMove.x, event.mouseMove.y, 0)
                        : app.mouseMoved(event.mouseMove.x, event.mouseMove.y);
                break;
            case sf::Event::MouseButtonPressed:
                pressed = true;
                app.mousePressed(event.mouseButton.x, event.mouseButton.y, event.mouseButton.button);
                break;
            case sf::Event::MouseButtonReleased:
                pressed = false;
                app.mouseReleased(event.mouseButton.x, event.mouseButton.y, event.mouseButton.button);
                break;
            case sf::Event::MouseWheelScrolled:
                app.mouseScrolled(event.mouseWheelScroll.x, event.mouseWheelScroll.y, 0.f,
                                  event.mouseWheelScroll.delta);
                break;
            case sf::Event::MouseEntered:
                app.mouseEntered(0, 0);
                break;
            case sf::Event::MouseLeft:
                app.mouseExited(0, 0);
                break;
            case sf::Event::Resized:
                // SFML keeps the old view on a resize and would stretch the picture; a view of the
                // new size keeps one unit to one pixel.
                window.setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(event.size.width),
                                                      static_cast<float>(event.size.height))));
                app.windowResized(static_cast<int>(event.size.width), static_cast<int>(event.size.height));
                break;
            default:
                break;
            }
        }
        app.update();
        app.draw(window);
        window.display();
    }
    app.exit();
    return 0;
}
