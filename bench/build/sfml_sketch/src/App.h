#pragma once

#include <SFML/Graphics.hpp>

// The template sketch's application: a disc in the middle of the window over dark grey, with the
// same callbacks, each empty.
class App {
public:
    void setup();
    void update();
    void draw(sf::RenderWindow& window);
    void exit();

    void keyPressed(int key);
    void keyReleased(int key);
    void mouseMoved(int x, int y);
    void mouseDragged(int x, int y, int button);
    void mousePressed(int x, int y, int button);
    void mouseReleased(int x, int y, int button);
    void mouseScrolled(int x, int y, float scrollX, float scrollY);
    void mouseEntered(int x, int y);
    void mouseExited(int x, int y);
    void windowResized(int w, int h);

private:
    sf::Color background;
};
