// A graph window as a host program writes one around the toolbox, standing
// in for the worksheet: a graph control on a thread of its own that shows
// its queue, registers itself, hands its graph to the toolbox when it comes
// to the front, applies the toolbox's changes, passes its graph's events on
// and opens or closes the toolbox from its "&Graph Settings" menu item.
// Plain runtime code: toolbox_host and the toolbox tests both use it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "chart/qngkwrap.hpp"
#include "chart/state.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

namespace host {

struct GraphHost {
  static constexpr int kGraph = 1;  // the graph control's number in the host window

  struct Change {
    int type = 0, set = 0, point = 0;
    std::string value;
    bool operator==(const Change& o) const {
      return type == o.type && set == o.set && point == o.point && value == o.value;
    }
    friend std::ostream& operator<<(std::ostream& os, const Change& c) {
      return os << "(" << c.type << ", " << c.set << ", " << c.point << ", \"" << c.value << "\")";
    }
  };

  std::string title = "Graph";
  GraphDataQueue queue;
  int thread = 0;
  int windowId = 0;
  int toolboxStates = 0;          // evToolboxState heard
  std::vector<Change> applied;    // every change GK_UPDATEGRAPH was given, in order
  int updates = 0;                // GK_UPDATEGRAPH calls

  rt::Window* window() const { return rt::findWindow(windowId); }

  rt::Procedure procedure() {
    return [this] {
      rt::WindowDef def;
      def.title = title;
      def.x = 160;
      def.y = 5;
      def.w = 225;
      def.h = 135;
      def.resizable = true;
      def.controls.push_back(rt::control(rt::ControlKind::Graph, "?GRAPH", "", 0, 0, 225, 135));
      rt::MenuItemDef menu;
      menu.type = rt::MenuItemDef::Type::Menu;
      menu.text = "&Plotwell";
      menu.id = "?GRAPHINGMENU";
      rt::MenuItemDef settings;
      settings.text = "&Graph Settings";
      settings.id = "?GRAPHTOOLBOX";
      settings.check = true;
      menu.items.push_back(settings);
      def.menus.push_back(menu);
      rt::Window w(def);
      const int toolboxItem = w.feq("?GRAPHTOOLBOX");
      thread = rt::thread();
      w.open();
      windowId = w.id();
      GK_DISPLAYGRAPH(kGraph, &queue);
      while (w.accept()) {
        switch (w.event()) {
          case rt::EVENT_OPENWINDOW: GK_SETGRAPHTHREAD(1, rt::thread()); break;
          case rt::EVENT_GAINFOCUS:
            GK_SETTOOLBOX(kGraph, &queue);
            if (QN_GKW_TOOLSTHREAD != 0) rt::post(evToolboxRefresh, 0, QN_GKW_TOOLSTHREAD);
            break;
          case rt::EVENT_CONTROLEVENT:
            if (w.field() == kGraph) GK_STDVBXEVENTHANDLING(kGraph);
            break;
          case evApplyChanges:
            for (int n = 1; n <= gk::PendingChangeQueue.records(); ++n) {
              const auto* c = static_cast<const gk::PendingChangeRow*>(gk::PendingChangeQueue.row(n));
              applied.push_back({c->DATATYPE, c->SETNUM, c->POINTNUM, c->DATAVALUE.str()});
            }
            ++updates;
            GK_UPDATEGRAPH(kGraph, &queue);
            break;
          case evToolboxState:
            ++toolboxStates;
            w.setChecked(toolboxItem, QN_GKW_TOOLBOXSW == 1);
            break;
          case rt::EVENT_ACCEPTED:
            if (w.field() != toolboxItem) break;
            if (QN_GKW_TOOLSTHREAD != 0) rt::post(evToolboxClose, 0, QN_GKW_TOOLSTHREAD);
            else QN_GKW_TOOLSTHREAD = rt::start(GK_OPENTOOLBOX);
            break;
          case rt::EVENT_CLOSEWINDOW:
            GK_SETGRAPHTHREAD(-1, rt::thread());
            if (QN_GKW_ACTIVETHREADS == 0 && QN_GKW_TOOLSTHREAD != 0) rt::post(evToolboxClose, 0, QN_GKW_TOOLSTHREAD);
            break;
          default: break;
        }
      }
      w.close();
    };
  }
};

}  // namespace host
