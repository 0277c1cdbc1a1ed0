// Presses the maker's sign-in button once more after the product's consent page refused.
(function () {
  var controls = document.querySelectorAll('button,a,[role=button]');
  for (var i = 0; i < controls.length; i++) {
    var c = controls[i];
    if (c.offsetParent !== null && /^Sign in with Pelm$/i.test((c.innerText || '').trim())) {
      c.click();
      return true;
    }
  }
  return false;
})()
