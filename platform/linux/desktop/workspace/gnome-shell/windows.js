// SPDX-License-Identifier: GPL-3.0-or-later
// The body of Orvane's GNOME Shell extension, shared by its two flavours (extension-legacy.js.in
// for GNOME 43 and 44, extension-module.js.in for 45 and later, which bring Gio, GLib, Meta, Shell
// and Main into scope). It tells Orvane, over the Shell's own session bus connection, which normal
// windows there are, what application each belongs to and which one has the focus, and lets it
// bring one forward or minimise it: what Orvane needs to toggle an application on Wayland, where no
// ordinary client can learn it.
//
// Any unconfined process of the user may call it, as it may call the rest of the Shell's bus
// interfaces or enable extensions; it tells no titles or contents, only application ids and window
// classes, and acts only on the windows it lists.

const ORVANE_WINDOWS_PATH = '/dev/orvane/Shell/Windows';
const ORVANE_WINDOWS_XML = `<node>
  <interface name="dev.orvane.Shell.Windows">
    <method name="GetState">
      <arg type="t" name="focus" direction="out"/>
      <arg type="a(tsss)" name="windows" direction="out"/>
    </method>
    <method name="Activate">
      <arg type="t" name="id" direction="in"/>
    </method>
    <method name="Minimize">
      <arg type="t" name="id" direction="in"/>
    </method>
    <signal name="Changed"/>
  </interface>
</node>`;

// A session with more windows than this is not one Orvane can help; the list stops there.
const ORVANE_MAX_WINDOWS = 1024;

class OrvaneWindows {
    constructor() {
        this._tracker = Shell.WindowTracker.get_default();
        this._handlers = [];
        this._windowHandlers = new Map(); // Meta.Window -> its handler ids
        this._pendingChange = 0;

        this._connect(global.display, 'notify::focus-window', () => this._changed());
        this._connect(global.display, 'window-created', (display, window) => {
            this._watch(window);
            this._changed();
        });
        // A Wayland window names its application after it is created; the tracker tells when it
        // has matched a window to an application.
        this._connect(this._tracker, 'tracked-windows-changed', () => this._changed());
        for (const window of global.display.list_all_windows())
            this._watch(window);

        this._dbus = Gio.DBusExportedObject.wrapJSObject(ORVANE_WINDOWS_XML, this);
        this._dbus.export(Gio.DBus.session, ORVANE_WINDOWS_PATH);
        // Orvane may have asked while the extension was off: it listens for this to ask again.
        this._changed();
    }

    destroy() {
        if (this._pendingChange !== 0)
            GLib.source_remove(this._pendingChange);
        this._pendingChange = 0;
        for (const [object, id] of this._handlers)
            object.disconnect(id);
        this._handlers = [];
        for (const [window, ids] of this._windowHandlers) {
            for (const id of ids)
                window.disconnect(id);
        }
        this._windowHandlers.clear();
        // Orvane asks again on this, finds the object gone and stops trusting what it knew.
        this._dbus.emit_signal('Changed', null);
        this._dbus.unexport();
        this._dbus = null;
    }

    _connect(object, signal, callback) {
        this._handlers.push([object, object.connect(signal, callback)]);
    }

    _watch(window) {
        if (this._windowHandlers.has(window))
            return;
        const changed = () => this._changed();
        this._windowHandlers.set(window, [
            window.connect('notify::wm-class', changed),
            window.connect('notify::skip-taskbar', changed),
            window.connect('notify::window-type', changed),
            window.connect('unmanaged', () => {
                for (const id of this._windowHandlers.get(window) ?? [])
                    window.disconnect(id);
                this._windowHandlers.delete(window);
                this._changed();
            }),
        ]);
    }

    // Changes come in bursts (a window is created, named, focused): one signal for each burst.
    _changed() {
        if (this._pendingChange !== 0)
            return;
        this._pendingChange = GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._pendingChange = 0;
            this._dbus?.emit_signal('Changed', null);
            return GLib.SOURCE_REMOVE;
        });
    }

    _isListed(window) {
        return window !== null && !window.is_override_redirect() &&
            window.get_window_type() === Meta.WindowType.NORMAL && !window.is_skip_taskbar();
    }

    _listedWindows() {
        return global.display.list_all_windows()
            .filter(window => this._isListed(window))
            .sort((a, b) => a.get_id() - b.get_id()) // ids grow as windows come: oldest first
            .slice(0, ORVANE_MAX_WINDOWS);
    }

    _listedWindow(id) {
        return this._listedWindows().find(window => window.get_id() === id) ?? null;
    }

    _appIdOf(window) {
        const app = this._tracker.get_window_app(window);
        return app && !app.is_window_backed() ? app.get_id() ?? '' : '';
    }

    GetState() {
        const windows = this._listedWindows();
        // A dialog in front stands for the window it belongs to.
        const focus = global.display.focus_window?.find_root_ancestor() ?? null;
        const focusId = focus !== null && windows.includes(focus) ? focus.get_id() : 0;
        return new GLib.Variant('(ta(tsss))', [focusId, windows.map(window => [
            window.get_id(),
            this._appIdOf(window),
            window.get_wm_class() ?? '',
            window.get_wm_class_instance() ?? '',
        ])]);
    }

    Activate(id) {
        const window = this._listedWindow(id);
        if (window === null)
            return;
        const workspaces = global.workspace_manager;
        // A window on every workspace has none of its own: it shows on the current one.
        const workspace = window.is_on_all_workspaces() ? workspaces.get_active_workspace_index()
            : window.get_workspace()?.index() ?? workspaces.get_active_workspace_index();
        Main.activateWindow(window, global.get_current_time(), workspace);
    }

    Minimize(id) {
        const window = this._listedWindow(id);
        if (window !== null && window.can_minimize())
            window.minimize();
    }
}
